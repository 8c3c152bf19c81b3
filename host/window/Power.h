#pragma once
// The power supply's state: mains power or the battery's charge.

namespace host {

// −1 on mains power (or no battery), −2 when unknown, else the battery percentage
// (255 when the system cannot tell).
int PowerStatus();

} // namespace host
