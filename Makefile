# The two set-up commands of the README, and a few more for developers.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
WERROR := $(if $(CI),ON,OFF)

# The benchmark programs `make bench` builds and runs, with BENCH_FLAGS (Google Benchmark's own,
# such as --benchmark_format=json) given to each.
BENCHMARKS := roadside-bench-store roadside-bench-frames roadside-bench-scenes roadside-bench-physics roadside-bench-startup roadside-bench-render
BENCH_FLAGS ?=

# What `make run` plays where no window can be opened (no display, no GL driver).
HEADLESS_PLAY := build/release/app/roadside autoplay --missions 1
# `roadside play` exits with this when it finds no display to open its window on.
NO_DISPLAY := 69

.PHONY: deps run test asan tsan bench fuzz format clean

deps:
	@bash scripts/install-deps

run: deps
	cmake --preset release -DROADSIDE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS) --target roadside
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display here, so the game plays headless: $(HEADLESS_PLAY)"; \
	  $(HEADLESS_PLAY); \
	else \
	  build/release/app/roadside play; status=$$?; \
	  if [ $$status -eq $(NO_DISPLAY) ]; then $(HEADLESS_PLAY); else exit $$status; fi; \
	fi

test: deps
	cmake --preset dev -DROADSIDE_WERROR=$(WERROR)
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

asan: deps
	cmake --preset asan -DROADSIDE_WERROR=$(WERROR)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The suites that run threads of their own (the store's writer, the scene loader, the advert
# network and the reports it hands over), under ThreadSanitizer.
tsan: deps
	cmake --preset tsan -DROADSIDE_WERROR=$(WERROR)
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: deps
	cmake --preset release -DROADSIDE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS) --target $(BENCHMARKS)
	for b in $(BENCHMARKS); do build/release/bench/$$b $(BENCH_FLAGS) || exit 1; done

# Each libFuzzer target for FUZZ_SECONDS, in its own clang build. The gcc builds hold the
# warnings gate; clang's own warnings are shown here, not fatal.
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

format:
	find platform state driving garage ads app tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
