#pragma once
// How long ago the process began, from the kernel's record of its start, so that the time to the
// first drawn frame includes loading the program and its libraries.
namespace qp::app {
double secondsSinceProcessStart();
}  // namespace qp::app
