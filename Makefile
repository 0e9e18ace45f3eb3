# The two commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)

# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: run test bench fuzz

# Builds the program alone; the tests and fuzz replays wait for `make test`.
run:
	./scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target pellamy-vintari
	./scripts/run-program.sh build/default/bin/pellamy-vintari

test:
	./scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

# Release build of the benchmarks; prints every pair of figures and the goals, then the
# week-long soak run of the auto-play loop and the web-login browsers' memory.
bench:
	./scripts/install-deps.sh bench/packages.txt
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	build/bench/bin/protocol_bench
	build/bench/bin/soak_bench
	QT_QPA_PLATFORM=offscreen ./scripts/run-program.sh build/bench/bin/browser_memory_bench

# clang + libFuzzer + ASan/UBSan build; runs every fuzz target for FUZZ_SECONDS.
fuzz:
	./scripts/install-deps.sh fuzz/packages.txt
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	./fuzz/run_fuzzers.sh build/fuzz/bin $(FUZZ_SECONDS)
