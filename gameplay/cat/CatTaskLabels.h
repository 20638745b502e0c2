// The task lines' labels, shared by the HUD set-up and the counting rules of the cat controller.
#pragma once

#include <string>

namespace vm::cat_labels {

/// One task line's label in both languages; the line shows the player's language.
struct TaskLabel {
    const char* chinese;
    const char* english;
};

// HUD labels. Where a task's running line differs from its opening line both are kept: the
// players know the lines as they are.
inline constexpr TaskLabel kCashRegisters{"打开收银机:  ", "Open cash registers:  "};
inline constexpr TaskLabel kMice{"抓到老鼠:  ", "Catch mice:  "};
inline constexpr TaskLabel kBillboards{"敲广告牌:  ", "Knock down billboards:  "};
inline constexpr TaskLabel kTrashCans{"敲垃圾桶:  ", "Knock over trash cans:  "};
inline constexpr TaskLabel kPoles{"敲前台标杆:  ", "Knock over desk poles:  "};
inline constexpr TaskLabel kSecretFoodStart{"寻找神秘食物:  ", "Find the mystery food:  "};
inline constexpr TaskLabel kSecretFood{"获得神秘食物:  ", "Mystery food found:  "};
inline constexpr TaskLabel kDispensers{"打开饮水机:  ", "Open water dispensers:  "};
inline constexpr TaskLabel kSpiders{"消灭蜘蛛:  ", "Squash spiders:  "};
inline constexpr TaskLabel kMonitors{"销毁显示器:  ", "Smash monitors:  "};
inline constexpr TaskLabel kPrinters{"销毁打印机:  ", "Smash printers:  "};
inline constexpr TaskLabel kChairs{"抓坏沙发椅子:  ", "Scratch sofas and chairs:  "};
inline constexpr TaskLabel kWarehouse{"燃烧仓库:  ", "Set the warehouse on fire:  "};
inline constexpr TaskLabel kSlideBalls{"从滑梯上推球:  ", "Push balls down the slide:  "};
inline constexpr TaskLabel kBalloons{"戳爆气球:  ", "Pop balloons:  "};
inline constexpr TaskLabel kRides{"乘坐旋转木马:  ", "Ride the carousel:  "};
inline constexpr TaskLabel kFood{"糟蹋食物:  ", "Spoil food:  "};
inline constexpr TaskLabel kTrampolines{"跳蹦床:  ", "Bounce on trampolines:  "};
inline constexpr TaskLabel kPoolBalls{"把球推入水池:  ", "Push balls into the pool:  "};
inline constexpr TaskLabel kCarpets{"抓破地毯:  ", "Scratch carpets:  "};
inline constexpr TaskLabel kVasesStart{"破坏花瓶:  ", "Break vases:  "};
inline constexpr TaskLabel kVases{"摧毁花瓶:  ", "Vases smashed:  "};

/// "label" + counter + " / " + target, as every task line reads.
inline std::string TaskLine(const std::string& label, int counter, int target) {
    return label + std::to_string(counter) + " / " + std::to_string(target);
}

}  // namespace vm::cat_labels
