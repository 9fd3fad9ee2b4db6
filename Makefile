# The two set-up commands of the README, and a few more for developers.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
WERROR := $(if $(CI),ON,OFF)

.PHONY: deps run test asan bench fuzz format clean

deps:
	@bash scripts/install-deps

run: deps
	cmake --preset release -DROADSIDE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS) --target roadside
	build/release/app/roadside play --headless --script scripts/showroom.play

test: deps
	cmake --preset dev -DROADSIDE_WERROR=$(WERROR)
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

asan: deps
	cmake --preset asan -DROADSIDE_WERROR=$(WERROR)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release -DROADSIDE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS) --target roadside-bench-store roadside-bench-frames
	build/release/bench/roadside-bench-store
	build/release/bench/roadside-bench-frames

# Each libFuzzer target for FUZZ_SECONDS, in its own clang build. The gcc builds hold the
# warnings gate; clang's own warnings are shown here, not fatal.
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

format:
	find platform state garage app tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
