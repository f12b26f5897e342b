# The two set-up commands of the README are `make run` and `make test`.
BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
DEMO_DIR   := $(BUILD_DIR)/demo-data
DEMO_SERVER_DIR := $(BUILD_DIR)/demo-server
# WERROR=ON makes every compiler warning an error; LINE_TABLES=ON keeps only line
# tables as debug information (smaller, faster builds whose backtraces still name
# files and lines). CI sets both (.ci/run).
WERROR     ?= OFF
LINE_TABLES ?= OFF
CONFIG_FLAGS = -DKVT_WERROR:BOOL=$(WERROR) -DKVT_LINE_TABLES:BOOL=$(LINE_TABLES)
# CTest's slots: a test program's run takes two, a desktop test (which mostly waits
# for its X server and window manager) one (PROCESSORS in cmake/kvt.cmake), so that
# JOBS processors run JOBS test programs at once, or twice as many desktop tests.
CTEST_JOBS = $(shell echo $$((2 * $(JOBS))))

.PHONY: all deps configure build run test bench sanitize clean

# What `make run` starts: the workstation, the demo data writer and the demo data
# server. It builds only these; `make build` builds the rest (the installer, the
# test and benchmark programs), and `make test` and `make bench` what they run.
RUN_TARGETS := Kvt5 kvt-demo-data kvt-demo-server

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CONFIG_FLAGS)

# A build folder configured with other WERROR or LINE_TABLES values is configured again.
configure: deps $(BUILD_DIR)/build.ninja
	@grep -qx "KVT_WERROR:BOOL=$(WERROR)" $(BUILD_DIR)/CMakeCache.txt && \
	  grep -qx "KVT_LINE_TABLES:BOOL=$(LINE_TABLES)" $(BUILD_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD_DIR) $(CONFIG_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target all benches

run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-workstation $(BUILD_DIR) $(DEMO_DIR) $(DEMO_SERVER_DIR)

# The test programs and what they start; not the benchmark programs.
test: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(CTEST_JOBS) --timeout 300

# Only the benchmark programs (<folder>_bench); the folder also holds CMake's own.
bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benches
	@set -e; for b in $(BUILD_DIR)/bench/*_bench; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; "$$b" --benchmark_min_time=0.2; done

# Every test program that reads outside files (the file readers, the series, the engine,
# the scanner, the options window, the lists, the charts, the main window and the
# installer) again under AddressSanitizer and UBSan, in a build folder of their own
# (CI runs it too). Each program runs its tests in one process, side by side; the tests that take a process of their own (the walks
# through every window in both languages, the screenshot tests and the end-to-end
# demo runs; KVT_OWN_PROCESS_TESTS in cmake/kvt.cmake) read nothing the others do
# not, and under the sanitizers they would take most of the time, so they run in the
# plain build only.
# The sanitized build is clang's, which compiles it in half the time gcc takes
# (scripts/install-deps installs it); SANITIZE_CXX=g++ builds it with gcc instead.
# The plain build keeps the default compiler (gcc), which is no slower there.
SANITIZE_CXX ?= clang++
# A folder configured for another compiler is configured afresh: CMake would drop its
# cache on the change, the options given with it too, and build without sanitizers.
SANITIZE_FRESH = $(if $(shell grep -s '^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$(SANITIZE_CXX)$$' \
                   $(BUILD_DIR)-asan/CMakeCache.txt),,--fresh)
SANITIZE_TESTS := main_tests chart_tests portfolio_tests scanner_tests update_tests options_tests comparison_tests engine_tests installer_tests database_tests platform_tests tools_tests
empty :=
space := $(empty) $(empty)
sanitize: deps
	cmake -S . -B $(BUILD_DIR)-asan -G Ninja $(SANITIZE_FRESH) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
	  -DKVT_SANITIZE=ON -DKVT_WERROR:BOOL=$(WERROR)
	cmake --build $(BUILD_DIR)-asan -j $(JOBS) --target $(SANITIZE_TESTS)
	cd $(BUILD_DIR)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(CTEST_JOBS) -R '^($(subst $(space),|,$(SANITIZE_TESTS)))$$'

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-asan
