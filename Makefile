# The two commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: run test

run:
	./scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	./scripts/run-program.sh build/default/bin/pellamy-vintari

test:
	./scripts/install-deps.sh
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
