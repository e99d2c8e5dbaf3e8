# The two commands a newcomer needs: `make run` and `make test`.
BUILD  := build
PRESET := dev
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run bench asan screenshot clean fuzz package windows windows-package windows-screenshot \
        windows-installer-pages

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
	cmake --build build-release -j $(JOBS) --target ppp-bench prise-par-pli ppp-startup-empty ppp-startup-text \
	  ppp-startup-bench ppp-key-latency ppp-batch-bench
	./scripts/bench.sh build-release

asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

screenshot: build
	PPP_SCREENSHOT_TOOLS=1 ./scripts/deps.sh
	./scripts/screenshot.sh $(BUILD)/prise-par-pli docs/window.png
	./scripts/screenshot.sh $(BUILD)/prise-par-pli docs/window-marks.png 2,5
	PPP_SHEET_PDF=$(CURDIR)/$(BUILD)/fiche.pdf PPP_SHEET_WARNING_PDF=$(CURDIR)/$(BUILD)/fiche-marks.pdf \
	  QT_QPA_PLATFORM=offscreen ./$(BUILD)/tests/ui/ppp-ui-tests sheetPdf sheetPdfWarning
	pdftoppm -png -r 60 -singlefile $(BUILD)/fiche.pdf docs/fiche
	pdftoppm -png -r 60 -singlefile $(BUILD)/fiche-marks.pdf docs/fiche-marks

# Windows: cross-built with mingw-w64 into build-win/, tested under Wine.
windows:
	PPP_WINDOWS_TOOLS=1 ./scripts/deps.sh
	@if [ ! -f build-win/CMakeCache.txt ]; then cmake --preset windows; fi
	cmake --build build-win -j $(JOBS)
	ctest --preset windows -j $(JOBS)

windows-package: windows
	cd build-win && cpack -C Release
	./scripts/windows-package-test.sh build-win

# Every page of the installer and of the uninstaller under Wine, in docs/installer/.
windows-installer-pages: windows
	cd build-win && cpack -C Release -G NSIS
	./scripts/windows-installer-pages.sh build-win docs/installer

windows-screenshot: windows
	bash tests/win/window_test.sh build-win/wine-run.sh build-win/prise-par-pli.exe build-win/win/ppp-wintext.exe docs/windows.png

# libFuzzer targets (clang): each runs FUZZ_SECONDS seconds (make fuzz FUZZ_SECONDS=600).
FUZZ_SECONDS ?= 60
fuzz: deps
	PPP_FUZZ_TOOLS=1 ./scripts/deps.sh
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz.sh build-fuzz

# The Debian package build-package/prise-par-pli_<version>_amd64.deb, tried
# (unpacked, programs run) and checked by lintian.
package: deps
	PPP_PACKAGE_TOOLS=1 ./scripts/deps.sh
	cmake --preset package
	cmake --build build-package -j $(JOBS)
	rm -f build-package/prise-par-pli_*.deb
	cd build-package && cpack -G DEB
	sh tests/package/check-package.sh build-package build-package/prise-par-pli_*_amd64.deb
	lintian --fail-on error --info build-package/prise-par-pli_*_amd64.deb

clean:
	rm -rf $(BUILD) build-release build-asan build-fuzz build-package build-win
