// The task lines' labels, shared by the HUD set-up and the counting rules of the cat controller.
#pragma once

#include <string>

namespace vm::cat_labels {

// HUD labels. Where a task's running line differs from its opening line both are kept: the
// players know the lines as they are.
inline constexpr const char* kCashRegisters = "打开收银机:  ";
inline constexpr const char* kMice = "抓到老鼠:  ";
inline constexpr const char* kBillboards = "敲广告牌:  ";
inline constexpr const char* kTrashCans = "敲垃圾桶:  ";
inline constexpr const char* kPoles = "敲前台标杆:  ";
inline constexpr const char* kSecretFoodStart = "寻找神秘食物:  ";
inline constexpr const char* kSecretFood = "获得神秘食物:  ";
inline constexpr const char* kDispensers = "打开饮水机:  ";
inline constexpr const char* kSpiders = "消灭蜘蛛:  ";
inline constexpr const char* kMonitors = "销毁显示器:  ";
inline constexpr const char* kPrinters = "销毁打印机:  ";
inline constexpr const char* kChairs = "抓坏沙发椅子:  ";
inline constexpr const char* kWarehouse = "燃烧仓库:  ";
inline constexpr const char* kSlideBalls = "从滑梯上推球:  ";
inline constexpr const char* kBalloons = "戳爆气球:  ";
inline constexpr const char* kRides = "乘坐旋转木马:  ";
inline constexpr const char* kFood = "糟蹋食物:  ";
inline constexpr const char* kTrampolines = "跳蹦床:  ";
inline constexpr const char* kPoolBalls = "把球推入水池:  ";
inline constexpr const char* kCarpets = "抓破地毯:  ";
inline constexpr const char* kVasesStart = "破坏花瓶:  ";
inline constexpr const char* kVases = "摧毁花瓶:  ";

/// "label" + counter + " / " + target, as every task line reads.
inline std::string TaskLine(const char* label, int counter, int target) {
    return std::string(label) + std::to_string(counter) + " / " + std::to_string(target);
}

}  // namespace vm::cat_labels
