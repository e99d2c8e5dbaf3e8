# The two commands a newcomer needs: `make run` and `make test`.
BUILD  := build
PRESET := dev
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run bench asan soft soft-proof screenshot clean fuzz package windows windows-package \
        windows-screenshot windows-installer-pages web web-test web-serve web-screenshot arm64 package-arm64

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
	$(MAKE) web $(WEB_NPM)/node_modules/.package-lock.json
	@echo
	node bench/web/web-bench.mjs build-web/site

asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The software extended core instead of the x87 FPU, on this machine: every
# test, every scenario file byte-identical (build-soft/).
soft: deps
	@if [ ! -f build-soft/CMakeCache.txt ]; then cmake --preset soft; fi
	cmake --build build-soft -j $(JOBS)
	ctest --preset soft -j $(JOBS)

# The long check of the software extended core: SOFT_PROOF_COUNT random cases
# of each operation and conversion against the x87 FPU (GNU MPFR where there
# is none), in a release build. Not part of `make test`.
SOFT_PROOF_COUNT ?= 1e9
soft-proof: deps
	cmake --preset release
	cmake --build build-release -j $(JOBS) --target ppp-soft-proof
	./build-release/tests/soft/ppp-soft-proof $(SOFT_PROOF_COUNT)

screenshot: build
	PPP_SCREENSHOT_TOOLS=1 ./scripts/deps.sh
	./scripts/screenshot.sh $(BUILD)/prise-par-pli docs/window.png
	./scripts/screenshot.sh $(BUILD)/prise-par-pli docs/window-marks.png 2,5
	PPP_SHEET_PDF=$(CURDIR)/$(BUILD)/fiche.pdf PPP_SHEET_WARNING_PDF=$(CURDIR)/$(BUILD)/fiche-marks.pdf \
	  QT_QPA_PLATFORM=offscreen ./$(BUILD)/tests/ui/ppp-ui-tests sheetPdf sheetPdfWarning
	pdftoppm -png -r 60 -singlefile $(BUILD)/fiche.pdf docs/fiche
	pdftoppm -png -r 60 -singlefile $(BUILD)/fiche-marks.pdf docs/fiche-marks
	./scripts/screenshot-profile.sh $(BUILD)/prise-par-pli docs/profil-qt.png
	PPP_PROFILE_PDF=$(CURDIR)/$(BUILD)/profil.pdf QT_QPA_PLATFORM=offscreen ./$(BUILD)/tests/ui/ppp-ui-tests profileSheetPdf
	pdftoppm -png -r 60 -singlefile $(BUILD)/profil.pdf docs/profil-fiche
	./scripts/screenshot-atelier.sh $(BUILD)/prise-par-pli docs/atelier-qt.png
	PPP_BENDING_PDF=$(CURDIR)/$(BUILD)/pliage.pdf QT_QPA_PLATFORM=offscreen ./$(BUILD)/tests/ui/ppp-ui-tests bendingSheetPdf
	pdftoppm -png -r 60 -singlefile $(BUILD)/pliage.pdf docs/fiche-pliage-qt
	./scripts/dxf-picture.sh $(BUILD)/ppp-replay docs/flan-dxf.png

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
	PPP_DISPLAY_WINEPREFIX=$(CURDIR)/build-win/wineprefix-display bash tests/win/shop_test.sh build-win/wine-run.sh \
	  build-win/win/ppp-wintext.exe build-win/tests/win/ppp-shop-win.exe $(CURDIR)/tests/atelier build-win/shop-screenshots docs

# The calculator in a browser: Debian's emscripten builds build-web/site/ (static
# files) and build-web/ppp-replay (the replay tool run by Node); the tests play
# every scenario file through both, the page in Chromium driven by playwright-core
# (pinned in tests/web/package-lock.json, installed there by npm ci).
WEB_NPM := tests/web
web:
	PPP_WEB_TOOLS=1 ./scripts/deps.sh
	@if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then \
	  cd web && npm ci --no-audit --no-fund && touch node_modules/.package-lock.json; fi
	@if [ ! -f build-web/CMakeCache.txt ]; then cmake --preset web; fi
	cmake --build build-web -j $(JOBS)

$(WEB_NPM)/node_modules/.package-lock.json: $(WEB_NPM)/package-lock.json
	cd $(WEB_NPM) && npm ci --no-audit --no-fund
	touch $@

web-test: web $(WEB_NPM)/node_modules/.package-lock.json
	ctest --preset web -j $(JOBS)

web-serve: web
	node web/serve.mjs build-web/site 8080

web-screenshot: web $(WEB_NPM)/node_modules/.package-lock.json
	node tests/web/screenshot.mjs build-web/site docs/web.png docs/web-phone.png docs/web-marks.png docs/web-phone-mark.png
	node tests/web/profile-screenshot.mjs build-web/site docs/profil-web.png docs/profil-web-phone.png
	node tests/web/atelier-screenshot.mjs build-web/site docs/atelier-page.png docs/fiche-pliage-page.png

# Linux arm64 (Debian, Raspberry Pi OS 64-bit): cross-built with Debian's
# aarch64 g++ against the arm64 libraries (multiarch) into build-arm64/, every
# test run under qemu-aarch64-static.
arm64:
	PPP_ARM64_TOOLS=1 ./scripts/deps.sh
	@if [ ! -f build-arm64/CMakeCache.txt ]; then cmake --preset arm64; fi
	cmake --build build-arm64 -j $(JOBS)
	ctest --preset arm64 -j $(JOBS)

# The Debian package build-package-arm64/prise-par-pli_<version>_arm64.deb: the
# same checks as the amd64 one, its programs run under qemu, and apt resolves
# its dependencies as on a fresh Debian 12 arm64 system.
package-arm64:
	PPP_ARM64_TOOLS=1 ./scripts/deps.sh
	cmake --preset package-arm64
	cmake --build build-package-arm64 -j $(JOBS)
	rm -f build-package-arm64/prise-par-pli_*.deb
	cd build-package-arm64 && cpack -G DEB
	PPP_EMULATOR=qemu-aarch64-static sh tests/package/check-package.sh build-package-arm64 \
	  build-package-arm64/prise-par-pli_*_arm64.deb
	lintian --fail-on error --info build-package-arm64/prise-par-pli_*_arm64.deb
	sh tests/package/resolve-deps.sh build-package-arm64/prise-par-pli_*_arm64.deb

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
	rm -rf $(BUILD) build-release build-asan build-fuzz build-package build-win build-soft build-web build-arm64 \
	  build-package-arm64
