// Heap allocation counter for benchmarks: link AllocationCounter.cpp and every operator new of
// the program is counted, so a benchmark can show the allocations a steady frame or step makes.
#pragma once

namespace rs::bench {

// Allocations made through operator new since the program started.
long allocationCount();

}  // namespace rs::bench
