# The two commands a fresh machine needs: `make run` and `make test`. Everything else is
# for developers. Each target installs what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# CI turns warnings into errors (TORV_WERROR=ON); at a desk they stay warnings.
TORV_WERROR ?= OFF
CONFIGURE_FLAGS = -DTORV_WERROR=$(TORV_WERROR)

.PHONY: deps configure build test sanitize asan tsan bench fuzz run demo clean

deps:
	@scripts/setup-deps

configure: deps
	@cmake --preset default $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

test: build
	@cd build && ctest --output-on-failure -j $(JOBS) --timeout 300

asan: deps
	@cmake --preset asan $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# ThreadSanitizer builds and runs only the suites whose code starts threads (the list and the
# reason are in tests/CMakeLists.txt, TORV_THREADED_SUITES); `asan` runs every suite.
tsan: deps
	@cmake --preset tsan $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

sanitize: asan tsan

bench: deps
	@cmake --preset bench $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@scripts/run-benchmarks build-bench

fuzz: deps
	@cmake --preset fuzz $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

run: build
	@scripts/run-app

demo: build
	@scripts/run-demo

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench build-clang out
