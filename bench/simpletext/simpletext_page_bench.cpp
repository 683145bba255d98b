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
#include <QTimer>
#include <time.h>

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

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of wall and CPU time.
struct Times {
    double wall = 1e300;
    double cpu = 1e300;
    double stall = 1e300;  // longest time the event loop did not turn (no repaint, no timer)
};

// Watches the event loop: a 5 ms timer notes the longest gap between two of its turns.
class StallWatch {
public:
    StallWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double stop() {
        turn();
        timer_.stop();
        return longest_;
    }

private:
    void turn() {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

// Best times of repeat runs of work, each after prepare (not timed): of work alone, and of work
// with the repaint it causes, as the user waits for it.
std::pair<Times, Times> best_times(int repeat, const std::function<void()>& prepare, const std::function<void()>& work) {
    Times alone, with_repaint;
    StallWatch watch;
    for (int i = 0; i < repeat; ++i) {
        prepare();
        QCoreApplication::processEvents();
        watch.start();
        QElapsedTimer timer;
        const double cpu_start = cpu_ms();
        timer.start();
        work();
        const double wall_work = static_cast<double>(timer.nsecsElapsed()) / 1e6, cpu_work = cpu_ms() - cpu_start;
        QCoreApplication::processEvents();
        const double wall_all = static_cast<double>(timer.nsecsElapsed()) / 1e6, cpu_all = cpu_ms() - cpu_start;
        const double stall = watch.stop();
        alone = {std::min(alone.wall, wall_work), std::min(alone.cpu, cpu_work), 0};
        with_repaint = {std::min(with_repaint.wall, wall_all), std::min(with_repaint.cpu, cpu_all),
                        std::min(with_repaint.stall, stall)};
    }
    return {alone, with_repaint};
}

void print_times(const char* what, const std::pair<Times, Times>& times) {
    std::printf("  %-40s %8.1f %8.1f   %8.1f %8.1f   %8.1f\n", what, times.first.wall, times.first.cpu,
                times.second.wall, times.second.cpu, times.second.stall);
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

    std::printf("simple text page: %zu lines in each box (%.1f MB, %.1f MB), best of %d runs\n", lines,
                static_cast<double>(a.size()) / 1e6, static_cast<double>(b.size()) / 1e6, repeat);
    std::printf("milliseconds: wall and CPU of the work alone, then of the work and its repaint, and the\n"
                "longest time in it that the window was not repainted (the event loop did not turn)\n\n");
    std::printf("click (boxes A and B as above, the result box holding A then B):\n");
    const char* const buttons[][2] = {
        {"t_取交集", "取AB共有数"},       {"t_取B减交集", "取B中不含A数"},   {"t_取A减交集", "取A中不含B数"},
        {"t_取并集", "合并AB"},           {"t_剔除表A重复行", "剔除表A重复行"}, {"t_剔除表B重复行", "剔除表B重复行"},
        {"t_剔除结果表重复行", "剔除结果表重复行"}, {"t_清空AB表", "清空AB表"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = page.findChild<QAbstractButton*>(QString::fromUtf8(name));
        print_times(caption, best_times(repeat, fill, [&] { button->click(); }));
    }
    std::printf("  (result of 取AB共有数: %d lines)\n", [&] {
        fill();
        page.findChild<QAbstractButton*>("t_取交集")->click();
        return box_result->blockCount() - 1;
    }());

    std::printf("\npieces, on box A:\n");
    const QString shown_a = QString::fromStdString(from_windows_box_text(a));
    const auto empty_a = [&] { box_a->clear(); };
    const auto full_a = [&] { write_box(*box_a, a); };
    print_times("read_box", best_times(repeat, full_a, [&] { (void)read_box(*box_a); }));
    print_times("paste into the empty box", best_times(repeat, empty_a, [&] {
                    QMimeData data;
                    data.setText(QString::fromStdString(a));
                    box_a->paste_mime_data(&data);
                }));
    print_times("write_box into the empty box", best_times(repeat, empty_a, [&] { write_box(*box_a, a); }));
    print_times("write_box over the same text", best_times(repeat, full_a, [&] { write_box(*box_a, a); }));
    print_times("setPlainText", best_times(repeat, empty_a, [&] { box_a->setPlainText(shown_a); }));
    print_times("setPlainText, undo off", best_times(repeat, empty_a, [&] {
                    box_a->setUndoRedoEnabled(false);
                    box_a->setPlainText(shown_a);
                    box_a->setUndoRedoEnabled(true);
                }));
    print_times("clear a full box", best_times(repeat, full_a, [&] { box_a->clear(); }));
    print_times("QTextDocument::setPlainText, no widget", best_times(repeat, [] {}, [&] {
                    QTextDocument document;
                    document.setPlainText(shown_a);
                }));
    box_a->setLineWrapMode(QPlainTextEdit::NoWrap);
    print_times("setPlainText, no wrapping", best_times(repeat, empty_a, [&] { box_a->setPlainText(shown_a); }));
    return 0;
}
