#pragma once
// How a long routine tells its caller what it is doing: the step in the user's words ("读入表一",
// "建立索引", "对比", "保存") and how many rows it has handled so far in that step (-1 when it
// has no count). The pages show it in the busy window and repaint; tabulon-cli ignores it.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tabulon::exchange {

using Progress = std::function<void(std::string_view step, int64_t rows)>;

}  // namespace tabulon::exchange
