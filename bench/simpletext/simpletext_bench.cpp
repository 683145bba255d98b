// Times the simple text page's routines on large lists. Driven by run.sh, which times the same
// results made by coreutils pipelines on the same files.
//
//   simpletext_bench generate DIR LINES   writes DIR/a.txt and DIR/b.txt, LINES lines each (LF)
//   simpletext_bench OPERATION DIR OUT    runs OPERATION on DIR/a.txt and DIR/b.txt as the page
//                                         would (CR LF line ends) and writes its result to OUT
//                                         with LF line ends; prints the routine's own wall
//                                         and CPU seconds
//
// OPERATION: common, a_without_b, b_without_a, merge, unique_a, read_box (to_windows_box_text
// on box A as a Qt box's raw text).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "simpletext/box_text.h"
#include "simpletext/line_sets.h"

namespace {

using namespace tabulon::simpletext;

// Values like those pasted from a spreadsheet column: codes, numbers, Chinese names.
std::string random_value(std::mt19937_64& rng) {
  static const char* const syllables[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                          "明", "华", "伟", "芳", "军", "敏", "静", "丽"};
  std::string value;
  switch (rng() % 3) {
    case 0:
      value = "ID" + std::to_string(100000000 + rng() % 900000000);
      break;
    case 1:
      value = std::to_string(rng() % 10000000000ULL);
      break;
    default:
      for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n) value += syllables[rng() % 16];
      value += std::to_string(rng() % 100000);
  }
  return value;
}

// Half of each list is drawn from a pool both lists share, half from the list's own pool; values
// are drawn with replacement, so both halves hold repeats.
int generate(const std::string& dir, std::size_t lines) {
  std::mt19937_64 rng(42);
  auto make_pool = [&](std::size_t n) {
    std::vector<std::string> pool(n);
    for (auto& v : pool) v = random_value(rng);
    return pool;
  };
  const auto shared = make_pool(lines * 3 / 10);
  for (const char* name : {"a.txt", "b.txt"}) {
    const auto own = make_pool(lines * 4 / 10);
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
      const auto& pool = (rng() & 1) ? shared : own;
      text += pool[rng() % pool.size()];
      text += '\n';
    }
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  return 0;
}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string read_file(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, 0, SEEK_END);
    text.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
  }
  return text;
}

void write_file(const std::string& path, std::string_view text) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0;;) {
    const std::size_t j = text.find(from, i);
    out.append(text.substr(i, j - i));
    if (j == std::string_view::npos) break;
    out.append(to);
    i = j + from.size();
  }
  return out;
}

int run(const std::string& operation, const std::string& dir, const std::string& out_path) {
  std::string a = replace_all(read_file(dir + "/a.txt"), "\n", "\r\n");
  const bool two_boxes = operation != "unique_a" && operation != "read_box";
  std::string b = two_boxes ? replace_all(read_file(dir + "/b.txt"), "\n", "\r\n") : std::string();
  std::string qt_a;
  if (operation == "read_box") qt_a = replace_all(a, "\r\n", "\xE2\x80\xA9");

  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  std::string result;
  if (operation == "common") result = common_lines(std::move(a), std::move(b)).result;
  else if (operation == "a_without_b") result = a_without_b(std::move(a), std::move(b)).result;
  else if (operation == "b_without_a") result = b_without_a(std::move(a), std::move(b)).result;
  else if (operation == "merge") result = merge_lines(std::move(a), std::move(b)).result;
  else if (operation == "unique_a") result = remove_repeated_lines(a);
  else if (operation == "read_box") result = to_windows_box_text(qt_a);
  else {
    std::cerr << "unknown operation " << operation << "\n";
    return 2;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const double cpu = cpu_seconds() - cpu_start;

  write_file(out_path, replace_all(result, "\r\n", "\n"));
  std::printf("%.4f %.4f\n", std::chrono::duration<double>(elapsed).count(), cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "generate") {
    return generate(argv[2], std::stoul(argv[3]));
  }
  if (argc == 4) return run(argv[1], argv[2], argv[3]);
  std::cerr << "usage: simpletext_bench generate DIR LINES | simpletext_bench OPERATION DIR OUT\n";
  return 2;
}
