# The project's web page, as the AppStream data and the Debian package name
# it: the setting ARKLIST_HOMEPAGE, given when the build knows the project's
# home (-DARKLIST_HOMEPAGE=https://...). Left empty, the package has no
# Homepage field and the AppStream data no homepage and no screenshot (whose
# address lies below that page): a made-up address would send users to a
# site that is not the project's.

# arklist_homepage_fields(HOMEPAGE): sets, in the caller's scope,
# ARKLIST_HOMEPAGE_URL (HOMEPAGE with a trailing "/", or empty) and
# ARKLIST_METAINFO_WEB (the AppStream elements that name it, or empty). A
# page under a domain reserved for examples, or one that is not an http or
# https address, stops the configuration.
function(arklist_homepage_fields homepage)
  set(url "")
  set(web "")
  if(NOT homepage STREQUAL "")
    if(NOT homepage MATCHES "^https?://[^/]+")
      message(FATAL_ERROR "ARKLIST_HOMEPAGE must be an http or https address, not ${homepage}")
    endif()
    string(REGEX REPLACE "^https?://([^/:]+).*" "\\1" host "${homepage}")
    string(TOLOWER "${host}" host)
    if(host MATCHES "(^|\\.)example\\.(org|com|net)$" OR host MATCHES "(^|\\.)example$")
      message(FATAL_ERROR "ARKLIST_HOMEPAGE names ${host}, a domain reserved for examples: "
        "give the project's real home, or leave the setting empty")
    endif()
    set(url "${homepage}")
    if(NOT url MATCHES "/$")
      string(APPEND url "/")
    endif()
    set(web "  <url type=\"homepage\">${url}</url>
  <screenshots>
    <screenshot type=\"default\">
      <caption>A catalog of two archives, with the details of one element</caption>
      <image type=\"source\" width=\"896\" height=\"710\">${url}screenshots/arklist.png</image>
    </screenshot>
  </screenshots>
")
  endif()
  set(ARKLIST_HOMEPAGE_URL "${url}" PARENT_SCOPE)
  set(ARKLIST_METAINFO_WEB "${web}" PARENT_SCOPE)
endfunction()

# cmake -DARKLIST_HOMEPAGE=... -DOUT=FILE -P ArklistHomepage.cmake writes
# both values to FILE, for the tests.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUT)
  arklist_homepage_fields("${ARKLIST_HOMEPAGE}")
  file(WRITE "${OUT}" "url=${ARKLIST_HOMEPAGE_URL}\n${ARKLIST_METAINFO_WEB}")
endif()
