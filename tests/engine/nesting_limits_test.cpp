// Nesting: a statement nested deeper than kMaxExpressionDepth is refused with "expression nested
// too deeply" (before the parser or the translator can run out of stack, and the connection goes
// on), one within it parses, prints and parses again; And and Or chains of any length are no
// nesting.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/scratch_folder.h"
#include "engine/ast.h"
#include "engine/connection.h"
#include "engine/parser.h"
#include "engine/translate.h"
#include "engine/value_text.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * size_t(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A statement whose expression (or FROM list) is nested about `levels` deep, one per way of
// nesting.
struct Shape {
    const char* name;
    std::function<std::string(int levels)> statement;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"parentheses", [](int n) { return "select " + repeat("(", n) + "a" + repeat(")", n) + " as v from t"; }},
        {"Not", [](int n) { return "select a from t where " + repeat("not ", n) + "a = 5"; }},
        {"signs", [](int n) { return "select " + repeat("- ", n) + "a as v from t"; }},
        {"sums", [](int n) { return "select " + repeat("(", n) + "a" + repeat(" + 1)", n) + " as v from t"; }},
        {"products", [](int n) { return "select " + repeat("(", n) + "a" + repeat(" * 1)", n) + " as v from t"; }},
        {"powers", [](int n) { return "select a" + repeat(" ^ 1", n) + " as v from t"; }},
        {"concatenations", [](int n) {
             return "select " + repeat("(", n) + "a" + repeat(" & 'x')", n) + " as v from t";
         }},
        {"comparisons", [](int n) { return "select a" + repeat(" = 1", n) + " as v from t"; }},
        {"Xor", [](int n) { return "select a from t where a = 1" + repeat(" xor a = 1", n); }},
        {"functions", [](int n) { return "select " + repeat("Abs(", n) + "a" + repeat(")", n) + " as v from t"; }},
        {"parenthesized Or", [](int n) {
             return "select a from t where " + repeat("(a = 1 or ", n) + "a = 1" + repeat(")", n);
         }},
        {"subqueries", [](int n) {
             return "select a from t where " + repeat("a in (select a from t where ", n) + "a = 1" +
                    repeat(")", n);
         }},
        {"tables in parentheses", [](int n) { return "select a from " + repeat("(", n) + "t" + repeat(")", n); }},
    };
    return all;
}

class Nesting : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = dir_ / "w.mdb";
        ASSERT_TRUE(create_work_database(db_).is_ok());
        ASSERT_TRUE(c_.open_path(db_).is_ok());
        ASSERT_TRUE(c_.execute("create table t (a long)").is_ok());
        ASSERT_TRUE(c_.execute("insert into t values (1), (2), (5)").is_ok());
    }
    void TearDown() override {
        c_.close();
    }
    // The values of column 0 of a query, comma-separated, or "error: <message>".
    std::string rows_of(const std::string& select) {
        std::unique_ptr<TableReader> r;
        Status st = c_.open_query(select, r);
        std::string out;
        Row row;
        bool has = false;
        while (st.is_ok() && (st = r->next(row, has)).is_ok() && has)
            out += (out.empty() ? "" : ",") + (row[0].is_null() ? "Null" : value_text(row[0], r->fields()[0]));
        return st.is_ok() ? out : "error: " + st.message();
    }
    testing_support::ScratchFolder dir_{"tabulon-nesting"};
    fs::path db_;
    Connection c_;
};

bool too_deep(const Status& st) {
    return st.code() == Status::Code::limit_exceeded &&
           st.message().find("expression nested too deeply") != std::string::npos;
}

TEST_F(Nesting, TenThousandLevelsAreRefusedAndTheConnectionGoesOn) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const Status st = c_.execute(shape.statement(10000));
        EXPECT_TRUE(too_deep(st)) << st.message().substr(0, 200);
    }
    EXPECT_EQ(rows_of("select a from t"), "1,2,5");
}

// A chain the parser reads in a loop is refused once it is longer than SQLite could run, or,
// for operators that nest, as soon as the tree passes the limit: 200,000 links are never held.
TEST(NestingParse, AVeryLongChainIsRefused) {
    for (const char* link : {" + 1", " & 'x'", " xor 1"}) {
        Statement s;
        const Status st = parse_statement("select 1" + repeat(link, 200000) + " from t", s);
        EXPECT_TRUE(too_deep(st)) << link << ": " << st.message().substr(0, 200);
    }
}

TEST(NestingParse, TheRefusalSaysWhere) {
    Statement s;
    const Status st = parse_statement("select " + repeat("(", 1000) + "1" + repeat(")", 1000) + " from t", s);
    ASSERT_TRUE(too_deep(st));
    EXPECT_NE(st.message().find("(character "), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(std::to_string(kMaxExpressionDepth)), std::string::npos) << st.message();
}

// Just within the limit every shape parses, and its printed form (which parenthesizes every
// compound expression) parses again to the same text.
TEST(NestingParse, TheDeepestAcceptedTreesSurviveThePrinter) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        int deepest = 0;
        for (int n = 1; n <= 3 * kMaxExpressionDepth; ++n) {
            Statement s;
            const Status st = parse_statement(shape.statement(n), s);
            if (!st.is_ok()) {
                EXPECT_TRUE(too_deep(st)) << n << ": " << st.message();
                break;
            }
            deepest = n;
        }
        EXPECT_GE(deepest, kMaxExpressionDepth / 3) << "accepted up to " << deepest;
        EXPECT_LT(deepest, 3 * kMaxExpressionDepth) << "never refused";
        Statement first, second;
        ASSERT_TRUE(parse_statement(shape.statement(deepest), first).is_ok());
        const std::string printed = print_statement(first);
        const Status again = parse_statement(printed, second);
        ASSERT_TRUE(again.is_ok()) << again.message();
        EXPECT_EQ(print_statement(second), printed);
    }
}

// Whatever SQLite itself can take of the translation runs; what it cannot is refused in the same
// words, never with its own.
TEST_F(Nesting, EveryDepthRunsOrIsRefusedAsTooDeep) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        for (int n : {1, 2, 10, 20, 30, 50, 80, 100, kMaxExpressionDepth - 2, kMaxExpressionDepth,
                      kMaxExpressionDepth + 1, 2 * kMaxExpressionDepth + 3}) {
            const Status st = c_.execute(shape.statement(n));
            EXPECT_TRUE(st.is_ok() || too_deep(st)) << n << ": " << st.message().substr(0, 300);
            if (n <= 10) {
                EXPECT_TRUE(st.is_ok()) << n << ": " << st.message().substr(0, 300);
            }
        }
    }
}

// A tree that did not come from the parser is held to the same limit by the translator.
TEST_F(Nesting, TheTranslatorRefusesATreeTooHighOfItsOwn) {
    ExprPtr e = std::make_unique<Expr>();
    e->kind = Expr::Kind::column;
    e->text = "a";
    for (int i = 0; i < 1000; ++i) {
        auto parent = std::make_unique<Expr>();
        parent->kind = Expr::Kind::unary;
        parent->op = "not";
        parent->args.push_back(std::move(e));
        e = std::move(parent);
    }
    Catalog catalog(c_.handle());
    Translator translator(catalog, nullptr);
    Scope scope;
    TableInfo t;
    ASSERT_TRUE(catalog.find("t", t).is_ok());
    scope.tables.push_back({"t", "\"t\"", t.fields});
    BoundExpr out;
    EXPECT_TRUE(too_deep(translator.expr(*e, scope, out)));
    const Expr* shallow = e.get();
    for (int i = 0; i < 1000 - 5; ++i) shallow = shallow->args[0].get();
    EXPECT_TRUE(translator.expr(*shallow, scope, out).is_ok()) << "and it goes on translating";
}

// A sum, product or & of many columns is one level: it runs as long as SQLite can hold it, and
// only a longer one is refused.
TEST_F(Nesting, LongArithmeticChainsAreNoNesting) {
    const int n = kMaxChainOperands;
    EXPECT_EQ(rows_of("select a" + repeat(" + a", 100) + " as v from t"), "101,202,505");
    EXPECT_EQ(rows_of("select a from t where a" + repeat(" + a", 100) + " > 300"), "5");
    EXPECT_EQ(rows_of("select a" + repeat(" + 1", n - 1) + " as v from t"), "900,901,904");
    EXPECT_EQ(rows_of("select a" + repeat(" - 1 + 2", (n - 1) / 2) + " as v from t"), "450,451,454");
    EXPECT_EQ(rows_of("select a" + repeat(" * 2 / 2", (n - 1) / 2) + " as v from t"), "1,2,5");
    EXPECT_EQ(rows_of("select 'x'" + repeat(" & a", n - 1) + " as v from t where a = 2"),
              "x" + repeat("2", n - 1));
    for (const char* link : {" + 1", " & 'x'", " * 1"}) {
        Statement s;
        EXPECT_TRUE(parse_statement("select a" + repeat(link, n - 1) + " from t", s).is_ok()) << link;
        const Status st = c_.execute("select a" + repeat(link, n) + " as v into r from t");
        EXPECT_TRUE(too_deep(st)) << link << ": " << st.message().substr(0, 200);
        EXPECT_NE(st.message().find(std::to_string(n) + " operands"), std::string::npos) << st.message();
    }
}

TEST_F(Nesting, LongAndOrChainsAreNoNesting) {
    const int n = 14000;
    EXPECT_EQ(rows_of("select a from t where a > 1" + repeat(" and a > 1", n)), "2,5");
    EXPECT_EQ(rows_of("select a from t where a = 2" + repeat(" or a = 2", n) + " or a = 5"), "2,5");
    // A grid's rows, joined alternately by "并且" and "或者": Or binds looser, so each Or starts
    // a new And chain.
    EXPECT_EQ(rows_of("select a from t where a = 1" + repeat(" and a < 3 or a = 5", n)), "1,5");
    EXPECT_EQ(rows_of("select a from t where not (a = 1" + repeat(" or a = 1", n) + ")"), "2,5");
    // A parenthesized chain stays one operand: (a = 1 or a = 2) and a > 1 is not a = 1 or (...).
    EXPECT_EQ(rows_of("select a from t where (a = 1 or a = 2) and a > 1"), "2");
    ASSERT_TRUE(c_.execute("update t set a = a + 10 where a = 2" + repeat(" or a = 5", n)).is_ok());
    EXPECT_EQ(rows_of("select a from t"), "1,12,15");
}

// The window runs statements on its main thread (no worker threads): the deepest statements,
// refused or translated and run, need well under the 8 MB a main thread has: an eighth of it, or
// a quarter in the sanitizer build, whose frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSmallStack = 2 << 20;
#else
constexpr size_t kSmallStack = 1 << 20;
#endif

// A connection belongs to the thread that opened it: the small thread opens its own.
void* run_deepest(void* arg) {
    Connection c;
    const Status opened = c.open_path(*static_cast<const fs::path*>(arg));
    if (!opened.is_ok()) ADD_FAILURE() << opened.message();
    for (const Shape& shape : shapes()) {
        for (int n : {kMaxExpressionDepth - 1, kMaxExpressionDepth, 2 * kMaxExpressionDepth + 2}) {
            const Status st = c.execute(shape.statement(n));
            if (!st.is_ok() && !too_deep(st)) ADD_FAILURE() << shape.name << " " << n << ": " << st.message();
        }
    }
    return nullptr;
}

TEST_F(Nesting, TheDeepestStatementsRunOnASmallStack) {
    c_.close();
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &run_deepest, &db_), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

}  // namespace
}  // namespace tabulon::engine
