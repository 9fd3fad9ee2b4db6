// Heap allocation counter for benchmarks: link AllocationCounter.cpp and every heap allocation of
// the program (operator new, malloc and its kin, from our code or a library's) is counted, so a
// benchmark can show the allocations a steady frame or step makes.
#pragma once

namespace rs::bench {

// Heap allocations the calling thread has made since it started.
long allocationCount();
// Heap allocations every thread of the process has made since it started.
long processAllocationCount();

}  // namespace rs::bench
