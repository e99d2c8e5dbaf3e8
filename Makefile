# The two commands a newcomer needs: `make run` and `make test`.
BUILD  := build
PRESET := dev
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run bench asan screenshot clean windows windows-package windows-screenshot

all: build

deps:
	@./scripts/deps.sh

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake --preset $(PRESET); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	./$(BUILD)/prise-par-pli

bench: deps
	PPP_BENCH_TOOLS=1 ./scripts/deps.sh
	cmake --preset release
	cmake --build build-release -j $(JOBS) --target ppp-bench ppp-startup-window ppp-startup-empty ppp-key-latency ppp-batch-bench
	./build-release/bench/ppp-bench
	./build-release/bench/ppp-batch-bench
	QT_QPA_PLATFORM=offscreen ./build-release/bench/ui/ppp-key-latency
	./scripts/startup-bench.sh build-release/bench/ui

asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

screenshot: build
	PPP_SCREENSHOT_TOOLS=1 ./scripts/deps.sh
	./scripts/screenshot.sh $(BUILD)/prise-par-pli docs/window.png
	PPP_SHEET_PDF=$(CURDIR)/$(BUILD)/fiche.pdf QT_QPA_PLATFORM=offscreen ./$(BUILD)/tests/ui/ppp-ui-tests sheetPdf
	pdftoppm -png -r 60 -singlefile $(BUILD)/fiche.pdf docs/fiche

# Windows: cross-built with mingw-w64 into build-win/, tested under Wine.
windows:
	PPP_WINDOWS_TOOLS=1 ./scripts/deps.sh
	@if [ ! -f build-win/CMakeCache.txt ]; then cmake --preset windows; fi
	cmake --build build-win -j $(JOBS)
	ctest --preset windows -j $(JOBS)

windows-package: windows
	cd build-win && cpack -C Release
	./scripts/windows-package-test.sh build-win

windows-screenshot: windows
	bash tests/win/window_test.sh build-win/wine-run.sh build-win/prise-par-pli.exe build-win/win/ppp-wintext.exe docs/windows.png

clean:
	rm -rf $(BUILD) build-release build-asan build-win
