# Wraps CMake so that a fresh checkout needs only `make run` and `make test`.
# Each target first makes sure that what it needs is installed
# (tools/need-packages): `make run` the compiler, CMake and make; `make test`
# also GoogleTest, GoogleMock, tmux and man; `make bench` Google Benchmark.
# `make run` and `make install` build the three programs alone; the tests,
# demos and benchmarks are built by `make test`, `make bench` and `make
# build`.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD   ?= build-san
CMFLAGS += -DSANITIZE=ON
else
BUILD   ?= build
endif

# The package set of the target asked for; its prerequisites inherit it.
NEED    = build
test: NEED = test
bench: NEED = bench

.PHONY: all packages configure build programs run test bench install clean

all: build

packages:
	@tools/need-packages $(NEED)

# Configures once; again when the tests or benchmarks asked for were left out
# because their packages were missing then.
configure: packages
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) -DCMAKE_CXX_COMPILER="$$(tools/need-packages --compiler)" $(CMFLAGS); \
	elif [ $(NEED) = test ] && ! grep -q '^SUITE_TESTS:INTERNAL=ON' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD); \
	elif [ $(NEED) = bench ] && ! grep -q '^SUITE_BENCH:INTERNAL=ON' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

PROGRAMS = view launcher makepath

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Starts VIEW; pass a file with `make run ARGS=path/to/file`.
run: programs
	@if [ -x $(BUILD)/view/view ]; then exec $(BUILD)/view/view $(ARGS); \
	else echo "VIEW is not built yet. Programs so far:"; ls $(BUILD)/*/ | grep -E '^(view|launcher|makepath)$$' || true; fi

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600

bench: build
	@if [ -x bench/run.sh ]; then bench/run.sh $(BUILD); else echo "no benchmarks yet"; fi

# Honours DESTDIR, as packagers expect: make install DESTDIR=/tmp/pkg PREFIX=/usr
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-san
