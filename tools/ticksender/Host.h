// The system this tool runs on, as the tick sender's logic sees it.
#pragma once
#include "tools/ticksender/TickSender.h"

#include <memory>

namespace ticksender {
std::unique_ptr<Host> make_system_host();
}
