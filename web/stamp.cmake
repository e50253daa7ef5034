# Stamps the web page and its service worker with the bundle's version, after each build:
#   cmake -DSOURCE=<web/> -DBUNDLE=<build/web> -P web/stamp.cmake
# The version is a hash of everything a phone downloads (the code, the content, the page, the
# worker, the manifest, the icons), so any change to the bundle is a new version: a new cache for
# the service worker, and new file names (by query) for the page. Files are only rewritten when
# they change, so an unchanged bundle keeps its version and its page.
set(parts "")
foreach(f tunerun.js tunerun.wasm tunerun.data icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
  file(SHA256 "${BUNDLE}/${f}" h)
  string(APPEND parts "${h}")
endforeach()
foreach(f index.html sw.js manifest.webmanifest)
  file(SHA256 "${SOURCE}/${f}" h)
  string(APPEND parts "${h}")
endforeach()
string(SHA256 all "${parts}")
string(SUBSTRING "${all}" 0 12 TUNERUN_VERSION)
configure_file("${SOURCE}/index.html" "${BUNDLE}/index.html" @ONLY)
configure_file("${SOURCE}/sw.js" "${BUNDLE}/sw.js" @ONLY)
configure_file("${SOURCE}/manifest.webmanifest" "${BUNDLE}/manifest.webmanifest" COPYONLY)
