#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "common/task_faults.h"
#include "formats/background_task.h"
#include "formats/read_ahead.h"

namespace tabulon {
namespace {

const std::vector<Field> kFields = {{"n", FieldType::Long}, {"t", FieldType::Memo}};

// Row i holds i and a text whose length varies (some rows long enough to end a batch early).
Row numbered_row(int64_t i) {
    const size_t length = i % 97 == 0 ? 300000 : size_t(i % 13);
    return {Value::integer(i), i % 7 == 0 ? Value::null() : Value::text(std::string(length, 'a' + i % 26))};
}

// Gives rows 0, 1, ... and then ends, fails with a message, or throws, as told; counts its reads
// (read from the read-ahead thread, checked from the test's).
class CountingSource : public TableReader {
public:
    enum class End { rows_end, fails, throws, never };
    CountingSource(int64_t rows, End end, std::shared_ptr<std::atomic<int64_t>> reads = {})
        : rows_(rows), end_(end), reads_(reads ? reads : std::make_shared<std::atomic<int64_t>>(0)) {}
    const std::vector<Field>& fields() const override { return kFields; }
    Status next(Row& row, bool& has) override {
        const int64_t i = (*reads_)++;
        has = false;
        if (i < rows_ || end_ == End::never) {
            row = numbered_row(i);
            has = true;
            return Status::ok();
        }
        if (end_ == End::fails) return Status::corrupt("t.csv: record " + std::to_string(i + 1) + " is bad");
        if (end_ == End::throws) throw std::runtime_error("out of memory");
        return Status::ok();
    }
private:
    int64_t rows_;
    End end_;
    std::shared_ptr<std::atomic<int64_t>> reads_;
};

struct Drained {
    Status status;
    int64_t rows = 0;
    bool in_order = true;
};

Drained drain(TableReader& reader) {
    Drained d;
    Row row;
    for (;;) {
        bool has = false;
        d.status = reader.next(row, has);
        if (!d.status || !has) return d;
        d.in_order = d.in_order && row == numbered_row(d.rows);
        ++d.rows;
    }
}

// The same rows and end whether the rows are read ahead or, with no thread to be had, read
// as they are asked for.
const std::optional<TaskFault> kNoFaultOrNoThread[] = {std::nullopt, TaskFault::no_thread};

// Row counts on and around the batch size: every row arrives, in order, then the end or the
// source's own error, exactly where the source gave it.
TEST(ReadAhead, GivesTheSourcesRowsThenItsEndOrError) {
    for (const std::optional<TaskFault> fault : kNoFaultOrNoThread)
    for (int64_t rows : {0, 1, 1023, 1024, 1025, 5000}) {
        for (auto end : {CountingSource::End::rows_end, CountingSource::End::fails}) {
            SCOPED_TRACE(testing_support::task_fault_name(fault) + ", " + std::to_string(rows) +
                         (end == CountingSource::End::fails ? " then an error" : ""));
            std::optional<ScopedTaskFault> injected;
            if (fault) injected.emplace(*fault);
            auto source = std::make_unique<CountingSource>(rows, end);
            auto reader = read_ahead(std::move(source));
            EXPECT_EQ(reader->fields().size(), 2u);
            const Drained d = drain(*reader);
            EXPECT_EQ(d.rows, rows);
            EXPECT_TRUE(d.in_order);
            if (end == CountingSource::End::fails)
                EXPECT_EQ(d.status.message(), "t.csv: record " + std::to_string(rows + 1) + " is bad");
            else
                EXPECT_TRUE(d.status) << d.status.to_string();
            Row row;
            bool has = true;
            EXPECT_EQ(reader->next(row, has).to_string(), d.status.to_string()) << "the end stays";
            EXPECT_FALSE(has) << "no rows after the end";
        }
    }
}

TEST(ReadAhead, AnExceptionOfTheSourceReachesTheCaller) {
    auto reader = read_ahead(std::make_unique<CountingSource>(2000, CountingSource::End::throws));
    Row row;
    bool has = true;
    int64_t rows = 0;
    EXPECT_THROW(
        {
            while (reader->next(row, has).is_ok() && has) ++rows;
        },
        std::runtime_error);
    EXPECT_EQ(rows, 2000);
}

// A caller that stops (its insert failed) does not wait for the rest of an endless source, and
// the source is not read past a few batches ahead of it nor after the reader is gone.
TEST(ReadAhead, StoppingEarlyStopsTheReadingThread) {
    auto reads = std::make_shared<std::atomic<int64_t>>(0);
    auto reader = read_ahead(std::make_unique<CountingSource>(0, CountingSource::End::never, reads));
    Row row;
    bool has = false;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(reader->next(row, has) && has);
    reader.reset();
    const int64_t read = *reads;
    EXPECT_LE(read, 5 * 1024);
    EXPECT_EQ(*reads, read);
}

// The writer sees the rows in order and then the source's end or error; write_behind returns
// what the writer returned.
TEST(WriteBehind, TheWriterGetsTheSourcesRowsThenItsEndOrError) {
    for (const std::optional<TaskFault> fault : kNoFaultOrNoThread)
    for (int64_t rows : {0, 1024, 3000}) {
        for (auto end : {CountingSource::End::rows_end, CountingSource::End::fails}) {
            SCOPED_TRACE(testing_support::task_fault_name(fault) + ", " + std::to_string(rows) +
                         (end == CountingSource::End::fails ? " then an error" : ""));
            std::optional<ScopedTaskFault> injected;
            if (fault) injected.emplace(*fault);
            CountingSource source(rows, end);
            Drained seen;
            const Status st = write_behind(source, [&](TableReader& queued) {
                EXPECT_EQ(queued.fields().size(), 2u);
                seen = drain(queued);
                return seen.status.is_ok() ? Status::io_error("written, then the disk was full")
                                           : seen.status;
            });
            EXPECT_EQ(seen.rows, rows);
            EXPECT_TRUE(seen.in_order);
            if (end == CountingSource::End::fails)
                EXPECT_EQ(st.message(), "t.csv: record " + std::to_string(rows + 1) + " is bad");
            else
                EXPECT_EQ(st.message(), "written, then the disk was full");
        }
    }
}

// A writer that fails stops the reading of an endless source within a few batches; exceptions
// on either side reach the caller.
TEST(WriteBehind, AWriterThatStopsStopsTheReading) {
    auto reads = std::make_shared<std::atomic<int64_t>>(0);
    CountingSource endless(0, CountingSource::End::never, reads);
    const Status st = write_behind(endless, [](TableReader& queued) {
        Row row;
        bool has = false;
        for (int i = 0; i < 10; ++i)
            if (!queued.next(row, has).is_ok() || !has) return Status::corrupt("rows missing");
        return Status::io_error("the disk is full");
    });
    EXPECT_EQ(st.message(), "the disk is full");
    EXPECT_LE(*reads, 6 * 1024);

    EXPECT_THROW(
        (void)write_behind(endless, [](TableReader&) -> Status { throw std::runtime_error("writer"); }),
        std::runtime_error);
    CountingSource throwing(2000, CountingSource::End::throws);
    EXPECT_THROW((void)write_behind(throwing, [](TableReader& queued) { return drain(queued).status; }),
                 std::runtime_error);
}

// A reading or writing thread that runs out of memory outside the source and the writer ends
// the rows with that exception on the caller's side: no wait for rows that never come.
TEST(ReadAheadAndWriteBehind, WorkThatRunsOutOfMemoryReachesTheCaller) {
    ScopedTaskFault injected(TaskFault::work_throws);
    auto reader = read_ahead(std::make_unique<CountingSource>(3000, CountingSource::End::rows_end));
    Row row;
    bool has = false;
    EXPECT_THROW((void)reader->next(row, has), std::bad_alloc);
    EXPECT_THROW((void)reader->next(row, has), std::bad_alloc) << "the end stays";

    CountingSource source(3000, CountingSource::End::rows_end);
    EXPECT_THROW((void)write_behind(source, [](TableReader& queued) { return drain(queued).status; }),
                 std::bad_alloc);
}

}  // namespace
}  // namespace tabulon
