#!/usr/bin/env node
"use strict";
// colyseus.js, the reference client, in a room the C++ client created: it finds the room in the
// lobby by name, joins it, calls "hello" on the room's first object, and waits for the C++
// client's "reply". Prints what it saw; exits 0 once the reply came, 1 on anything else.
// usage: NODE_PATH=server/node_modules node compat_client.js PORT "ROOM NAME"
const { Client } = require("colyseus.js");
const { Packr, Unpackr, addExtension } = require("@colyseus/msgpackr");

// The room's value extensions: 1 a 3-vector, 2 a quaternion (big-endian float32s), 3 a player.
class Vec3 {
    constructor(x, y, z) {
        Object.assign(this, { x, y, z });
    }
}
class Quat {
    constructor(x, y, z, w) {
        Object.assign(this, { x, y, z, w });
    }
}
class PlayerRef {
    constructor(actor) {
        this.actor = actor;
    }
}
const floats = (buffer, n) => Array.from({ length: n }, (_, i) => buffer.readFloatBE(4 * i));
const packFloats = (values) => {
    const b = Buffer.alloc(4 * values.length);
    values.forEach((v, i) => b.writeFloatBE(v, 4 * i));
    return b;
};
addExtension({
    Class: Vec3,
    type: 1,
    pack: (v) => packFloats([v.x, v.y, v.z]),
    unpack: (b) => new Vec3(...floats(Buffer.from(b), 3)),
});
addExtension({
    Class: Quat,
    type: 2,
    pack: (q) => packFloats([q.x, q.y, q.z, q.w]),
    unpack: (b) => new Quat(...floats(Buffer.from(b), 4)),
});
addExtension({
    Class: PlayerRef,
    type: 3,
    pack: (p) => {
        const b = Buffer.alloc(4);
        b.writeInt32BE(p.actor, 0);
        return b;
    },
    unpack: (b) => new PlayerRef(Buffer.from(b).readInt32BE(0)),
});

const [port, roomName] = process.argv.slice(2);
const packr = new Packr({ useRecords: false });
const unpackr = new Unpackr({ useRecords: false });
const fail = (why) => {
    console.log(`FAIL ${why}`);
    process.exit(1);
};
setTimeout(() => fail("timed out"), 15000).unref();

async function main() {
    const client = new Client(`ws://127.0.0.1:${port}`);
    const lobby = await client.joinOrCreate("lobby");
    const roomId = await new Promise((resolve) => {
        const look = (rooms) => {
            const found = rooms.find((r) => r.metadata && r.metadata.roomName === roomName);
            if (found) resolve(found.roomId);
        };
        lobby.onMessage("rooms", look);
        lobby.onMessage("+", ([, listing]) => look([listing]));
        lobby.onMessage("-", () => {});
    });
    await lobby.leave();
    const room = await client.joinById(roomId, { playerName: "Js" });
    room.onMessage("*", () => {});
    room.onMessage("welcome", (bytes) => {
        const [actor, name, , , , players, objects] = unpackr.unpack(bytes);
        console.log(`welcome actor ${actor} room ${name} players ${players.map((p) => p[1]).join(",")}`);
        if (objects.length === 0) fail("no object in the room");
        room.sendBytes("r", packr.pack([objects[0][0], "hello", 0, ["from js", 7]]));
    });
    room.onMessage("r", (bytes) => {
        const [sender, [id, method, target, args]] = unpackr.unpackMultiple(bytes);
        console.log(`r ${method} ${JSON.stringify(args)} object ${id} target ${target} from ${sender}`);
        if (method === "reply") {
            room.leave().then(() => process.exit(0));
        }
    });
    room.onMessage("refused", (m) => fail(`refused ${JSON.stringify(m)}`));
}

main().catch((e) => fail(e && e.message ? e.message : String(e)));
