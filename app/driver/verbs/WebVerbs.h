// Driver vocabulary of downloads: a loopback server with the game's own pictures for native ads,
// native answers that name it, and waiting for the downloads they start.
#pragma once

namespace vm {

class ScriptDriver;

/// webserve                     starts the loopback picture server (once) and prints its address:
///                              /Pictures/NAME.png is a picture of the game, /slow never answers,
///                              /text is not a picture, anything else is missing (404)
/// webnative MESSAGE [ARG...]   as `native`, with every "{web}" in the argument replaced by the
///                              server's address (http://127.0.0.1:PORT)
/// downloads                    prints how many downloads are still running
/// expect downloads N           that many downloads are still running
void AddWebVerbs(ScriptDriver& d);

}  // namespace vm
