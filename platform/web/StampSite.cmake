# Gives the web program's files names that carry their content hash and writes the page
# and the service worker that name them, so that a browser never mixes two versions.
#   cmake -DSITE=<site folder> -DPAGE=<page sources> -P StampSite.cmake
# The files keep their plain names too (tools and tests look for pellvik.wasm).
set(hashed pellvik.js pellvik.wasm pellvik-page.js pellvik-phone.js pellvik-sound.js pellvik.css)
set(kept icon-32.png icon-128.png icon-256.png manifest.webmanifest)
set(HashLength 12)

# Files of earlier builds.
file(GLOB stale ${SITE}/*.????????????.js ${SITE}/*.????????????.wasm ${SITE}/*.????????????.css)
if(stale)
  file(REMOVE ${stale})
endif()

file(READ ${PAGE}/index.html page)
set(list "\"index.html\"")
set(all "")
foreach(name IN LISTS hashed)
  file(SHA256 ${SITE}/${name} sum)
  string(SUBSTRING ${sum} 0 ${HashLength} sum)
  string(REGEX REPLACE "^(.*)(\\.[a-z]+)$" "\\1.${sum}\\2" stamped ${name})
  configure_file(${SITE}/${name} ${SITE}/${stamped} COPYONLY)
  string(REPLACE "\"${name}\"" "\"${stamped}\"" page "${page}")
  string(APPEND list ", \"${stamped}\"")
  string(APPEND all ${sum})
endforeach()
foreach(name IN LISTS kept)
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND list ", \"${name}\"")
  string(APPEND all ${sum})
endforeach()
string(SHA256 pageSum "${page}")
string(APPEND all ${pageSum})
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 ${HashLength} VERSION)
set(FILES ${list})

file(WRITE ${SITE}/index.html "${page}")
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
