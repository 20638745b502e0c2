// Driver vocabulary of the multiplayer map scenes: the players' objects the room built, the local
// cat or fighter, the chat and the scores, and the state stream's figures.
#pragma once

namespace vm {

class ScriptDriver;

/// mp say TEXT                          send TEXT to the room's chat (as the "Send" button)
/// mp at X Z YAW                       the local player's object stands there, facing YAW degrees
/// mp cat at X Z                        put the local cat (its root) at X, Z, on the ground
/// mp cat jump | mp cat board | mp cat getoff
///                                      the local cat jumps, boards the skate it stands on, gets off
/// mp hit NAME DAMAGE                  report DAMAGE on NAME's fighter, dealt by the local player
/// mp forge NAME DAMAGE DEALER          the same call, naming DEALER as the one who dealt it
/// mp fire | mp switch                  the local fighter attacks with / changes its weapon
/// expect mp fighter NAME hp N|dead|weapon W|effects   NAME's fighter as this client has it
/// expect mp feed LINE                  the kill feed holds LINE
/// mp stats                             print the stream figures: updates, rate and bytes a second
/// expect mp objects N                  the map has built N player objects (everyone's)
/// expect mp chat LINE                  a kept chat message reads LINE ("[NAME]: TEXT")
/// expect mp chat count N               the chat keeps N messages
/// mp remember NAME KEY                a player's property now, for unchanged / changed below
/// expect mp player NAME prop KEY VALUE | between LO HI | unchanged | changed
///                                      the property of the player called NAME (as text)
/// expect mp cat NAME moving|still|jumped|skating|walking
///                                      NAME's cat as this client has it (jumped: seen jumping once)
/// expect mp cat NAME near X Z R        the copy of NAME's cat is within R of X, Z
/// expect mp cat NAME cosmetics SKIN HAT COLLAR GLASSES   the indices that copy shows
void AddMpVerbs(ScriptDriver& d);

}  // namespace vm
