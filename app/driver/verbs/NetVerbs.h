// Driver vocabulary of the room service and the lobby: connecting, rooms, players and their
// properties through the engine's service; bots (more loopback clients on the same hub) for a
// script to meet; and typing into and pressing the lobby's GUI as a player would.
#pragma once

namespace vm {

class ScriptDriver;

/// net connect | net disconnect            ask the engine's room service, then run one frame
/// net create NAME MAX [MAP] | net join NAME | net leave
///                                         with MAP, the room's table is the lobby's (MapName MAP,
///                                         RoundDuration 600, GameMode TDM, all three shown)
/// net name NAME                           the local player's name (the rest of the line)
/// net prop KEY int|float|bool|string VALUE   merge one key into the local player's table
/// net rooms | net players                 print the room list ("NAME" COUNT/MAX KEY=VALUE ...)
///                                         and the room's players (ACTOR "NAME" KEY=VALUE ...)
/// net offline | net online | net drop     loopback only: the hub unreachable / reachable again,
///                                         the engine's connection lost
/// net bot ID connect|leave|drop | net bot ID create NAME MAX [MAP] | net bot ID join NAME
/// net bot ID name NAME | net bot ID prop KEY TYPE VALUE
///                                         another loopback client on the engine's hub
/// expect net connected|disconnected       the service's connected flag
/// expect net room NAME|none               the room the service is in
/// expect net players N | expect net player NAME
/// expect net prop ACTOR KEY VALUE         a player's property, read as text
/// expect net rooms N                      rooms in the service's room list
/// expect net paused true|false            incoming dispatch held back
/// lobby type FIELD TEXT                   PlayerName or RoomName: click the lobby's field, erase
///                                         it and type TEXT (the rest of the line)
/// lobby join ROOM                         press "JOIN ROOM" in the row of ROOM
void AddNetVerbs(ScriptDriver& d);

}  // namespace vm
