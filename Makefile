# Wraps CMake so that a fresh checkout needs only `make run` and `make test`.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD   ?= build-san
CMFLAGS += -DSANITIZE=ON
else
BUILD   ?= build
endif

.PHONY: all build run test bench install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMFLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Starts VIEW; pass a file with `make run ARGS=path/to/file`.
run: build
	@if [ -x $(BUILD)/view/view ]; then exec $(BUILD)/view/view $(ARGS); \
	else echo "VIEW is not built yet. Programs so far:"; ls $(BUILD)/*/ | grep -E '^(view|launcher|makepath)$$' || true; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@if [ -x bench/run.sh ]; then bench/run.sh $(BUILD); else echo "no benchmarks yet"; fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-san
