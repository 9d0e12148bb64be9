# Writes the bytes of INPUT into OUTPUT as a C++ array named NAME, so a file
# made at build time travels inside the program.
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made at build time from ${INPUT_NAME}.\n#include <cstddef>\n\nnamespace polvane {\n\n"
     "extern const unsigned char ${NAME}[] = {\n  ${bytes}\n};\n"
     "extern const std::size_t ${NAME}Size = sizeof ${NAME};\n\n}  // namespace polvane\n")
