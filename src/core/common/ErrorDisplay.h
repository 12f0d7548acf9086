#pragma once

#include <functional>

class Prompts;

// Runs one handler of the dealer's action. Any failure inside abandons the handler and its text
// is shown in one message box, so that no exception ever crosses the event loop. Returns whether
// the handler ran to its end.
bool runGuarded(Prompts &prompts, const std::function<void()> &handler) noexcept;
