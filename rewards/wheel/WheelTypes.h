#pragma once

namespace vm {

/// Registers the prize wheel's types.
void RegisterWheelTypes();

}  // namespace vm
