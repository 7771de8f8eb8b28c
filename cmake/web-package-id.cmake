# Run after the page is linked (cmake -DJS=kelmar.js -DDATA=kelmar.data -P): the file packager
# writes a random UUID into kelmar.js as the package's name in the browser's cache, which the
# page does not use. A UUID made from the packed files' sum takes its place, so that the same
# source gives the same kelmar.js.
file(SHA256 ${DATA} sum)
string(UUID id NAMESPACE 6ba7b810-9dad-11d1-80b4-00c04fd430c8 NAME ${sum} TYPE SHA1)
file(READ ${JS} script)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-fA-F-]+\"" "\"package_uuid\":\"${id}\"" script "${script}")
file(WRITE ${JS} "${script}")
