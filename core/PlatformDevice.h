#pragma once
// The device facts the core reads, taken from the platform's device state.

#include "core/AppServices.h"

#include "platform/device/Device.h"

namespace tavrin {

DeviceInfo deviceInfoFrom(const tav::device::Device& device);
DeviceInfo deviceInfoFrom(const tav::device::Profile& profile);

} // namespace tavrin
