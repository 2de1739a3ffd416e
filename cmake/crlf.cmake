# cmake -DINPUT=... -DOUTPUT=... -P crlf.cmake: copies a text file with CR LF line ends, as
# Windows programs such as Notepad of older systems expect them.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
