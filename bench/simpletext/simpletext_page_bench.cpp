// Times the "简单文本对比" page itself on large boxes: for every button, the click as the user
// waits for it (reading the boxes, the routine, writing the boxes back, and the repaint that
// follows), and the pieces of it: reading a box, pasting, and setting a box's text with a few
// QPlainTextEdit settings, to show what the writing costs.
//
//   simpletext_page_bench [LINES] [REPEAT]     (defaults: 200000 lines per box, best of 3)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Boxes A and B hold LINES
// lines each, half drawn from values both share, with repeats, as pasted from a spreadsheet.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "simpletext/box_text.h"
#include "simpletext/simple_text_box.h"
#include "simpletext/simple_text_page.h"

namespace {

using namespace tabulon::simpletext;

std::string random_value(std::mt19937_64& rng) {
    static const char* const syllables[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                            "明", "华", "伟", "芳", "军", "敏", "静", "丽"};
    switch (rng() % 3) {
        case 0: return "ID" + std::to_string(100000000 + rng() % 900000000);
        case 1: return std::to_string(rng() % 10000000000ULL);
        default: {
            std::string value;
            for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n) value += syllables[rng() % 16];
            return value + std::to_string(rng() % 100000);
        }
    }
}

// Two box texts (CR LF line ends) of lines lines each.
std::pair<std::string, std::string> make_boxes(std::size_t lines) {
    std::mt19937_64 rng(42);
    auto pool = [&](std::size_t n) {
        std::vector<std::string> values(n);
        for (auto& v : values) v = random_value(rng);
        return values;
    };
    const auto shared = pool(lines * 3 / 10);
    std::string texts[2];
    for (std::string& text : texts) {
        const auto own = pool(lines * 4 / 10);
        for (std::size_t i = 0; i < lines; ++i) {
            const auto& from = (rng() % 2) ? shared : own;
            text += from[rng() % from.size()];
            text += "\r\n";
        }
    }
    return {std::move(texts[0]), std::move(texts[1])};
}

// Best wall time, in milliseconds, of repeat runs of work, each after prepare (not timed).
double best_ms(int repeat, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        prepare();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The work and then the repaint it causes, as the user sees it.
std::function<void()> and_repaint(std::function<void()> work) {
    return [work] {
        work();
        QCoreApplication::processEvents();
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tabulon::app::apply_look(app);
    const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
    const int repeat = argc > 2 ? std::atoi(argv[2]) : 3;

    SimpleTextPage page;
    page.show();
    QCoreApplication::processEvents();
    auto* box_a = page.findChild<SimpleTextBox*>("t_编辑框1");
    auto* box_b = page.findChild<SimpleTextBox*>("t_编辑框2");
    auto* box_result = page.findChild<SimpleTextBox*>("t_编辑框3");
    const auto [a, b] = make_boxes(lines);
    const std::string a_then_b = a + b;
    const auto fill = [&] {
        write_box(*box_a, a);
        write_box(*box_b, b);
        write_box(*box_result, a_then_b);
    };

    std::printf("simple text page: %zu lines in each box (%.1f MB, %.1f MB), best of %d; milliseconds\n\n", lines,
                a.size() / 1e6, b.size() / 1e6, repeat);
    std::printf("click, handler and repaint:\n");
    const char* const buttons[][2] = {
        {"t_取交集", "取AB共有数"},         {"t_取B减交集", "取B中不含A数"},   {"t_取A减交集", "取A中不含B数"},
        {"t_取并集", "合并AB"},             {"t_剔除表A重复行", "剔除表A重复行"}, {"t_剔除表B重复行", "剔除表B重复行"},
        {"t_剔除结果表重复行", "剔除结果表重复行 (A then B)"}, {"t_清空AB表", "清空AB表"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = page.findChild<QAbstractButton*>(QString::fromUtf8(name));
        const double handler = best_ms(repeat, fill, [&] { button->click(); });
        const double total = best_ms(repeat, fill, and_repaint([&] { button->click(); }));
        std::printf("  %-34s handler %8.1f   with repaint %8.1f   result %d lines\n", caption, handler, total,
                    box_result->blockCount() - 1);
    }

    std::printf("\npieces, box A:\n");
    const QString shown_a = QString::fromStdString(from_windows_box_text(a));
    const auto empty_a = [&] { box_a->clear(); };
    std::printf("  %-44s %8.1f\n", "read_box (toRawText, to_windows_box_text)",
                best_ms(repeat, [&] { write_box(*box_a, a); }, [&] { (void)read_box(*box_a); }));
    std::printf("  %-44s %8.1f\n", "paste into the empty box, and repaint", best_ms(repeat, empty_a, and_repaint([&] {
                    QMimeData data;
                    data.setText(QString::fromStdString(a));
                    box_a->paste_mime_data(&data);
                })));
    std::printf("  %-44s %8.1f\n", "write_box, and repaint",
                best_ms(repeat, empty_a, and_repaint([&] { write_box(*box_a, a); })));
    std::printf("  %-44s %8.1f\n", "setPlainText, and repaint",
                best_ms(repeat, empty_a, and_repaint([&] { box_a->setPlainText(shown_a); })));
    std::printf("  %-44s %8.1f\n", "setPlainText, updates off, and repaint", best_ms(repeat, empty_a, and_repaint([&] {
                    box_a->setUpdatesEnabled(false);
                    box_a->setPlainText(shown_a);
                    box_a->setUpdatesEnabled(true);
                })));
    std::printf("  %-44s %8.1f\n", "setPlainText, undo off, and repaint", best_ms(repeat, empty_a, and_repaint([&] {
                    box_a->setUndoRedoEnabled(false);
                    box_a->setPlainText(shown_a);
                    box_a->setUndoRedoEnabled(true);
                })));
    std::printf("  %-44s %8.1f\n", "setPlainText over the same text, and repaint",
                best_ms(repeat, [&] { write_box(*box_a, a); }, and_repaint([&] { box_a->setPlainText(shown_a); })));
    std::printf("  %-44s %8.1f\n", "clear a full box, and repaint",
                best_ms(repeat, [&] { write_box(*box_a, a); }, and_repaint([&] { box_a->clear(); })));
    box_a->setLineWrapMode(QPlainTextEdit::NoWrap);
    std::printf("  %-44s %8.1f\n", "setPlainText, no wrapping, and repaint",
                best_ms(repeat, empty_a, and_repaint([&] { box_a->setPlainText(shown_a); })));
    return 0;
}
