#!/usr/bin/env node
"use strict";
// A stand-in room server that speaks Colyseus's matchmaking and framing but sends malformed
// frames and payloads among good ones, so the client's refusals can be seen against real sockets.
// Prints "listening PORT" once ready; stops on SIGTERM or after 60 s.
// usage: NODE_PATH=server/node_modules node bad_room_server.js
const http = require("http");
const { WebSocketServer } = require("ws");
const { Packr } = require("@colyseus/msgpackr");

const packr = new Packr({ useRecords: false });
const type = (t) => Buffer.concat([Buffer.from([0xa0 | t.length]), Buffer.from(t)]);
const data = (t, payload) => Buffer.concat([Buffer.from([0x0d]), type(t), payload ? packr.pack(payload) : Buffer.alloc(0)]);
const bytes = (t, raw) => Buffer.concat([Buffer.from([0x11]), type(t), raw]);
const join = Buffer.concat([Buffer.from([0x0a, 6]), Buffer.from("Tok123"), Buffer.from([4]), Buffer.from("none")]);

const lobbyFrames = () => [
    Buffer.alloc(0), // empty
    Buffer.from([0x63, 1, 2]), // unknown frame code
    Buffer.concat([Buffer.from([0x0d]), type("rooms"), Buffer.from([0xc1])]), // not msgpack
    data("rooms", { not: "a list" }),
    data("+", ["abc"]), // wrong shape
    data("-", 42),
    data("zzz", 1), // unknown type
    Buffer.from([0x0d, 0xa5, 0x72]), // type cut short
    data("rooms", [
        { roomId: "room1", name: "velmora", clients: 1, maxClients: 4, metadata: { roomName: "Fine", shown: {}, maxPlayers: 4 } },
    ]),
];

const roomFrames = () => [
    bytes("welcome", packr.pack([1, "Fake", 0, {}, [], [[1, "Me", {}]], []])),
    bytes("o", Buffer.from([0x94, 0xcd, 0x03, 0xe9])), // array cut short
    bytes("r", Buffer.concat([packr.pack(1), packr.pack([1001, "m", 9, []])])), // bad target
    bytes("p", packr.pack(1)), // actor with no table after it
    bytes("s", Buffer.concat([packr.pack(1), packr.pack([1001, []]), Buffer.from([0x01])])), // trailing byte
    bytes("join", packr.pack([2, "x".repeat(2000), {}])), // name far too long
    bytes("join", Buffer.concat([Buffer.from([0x93, 0x02, 0xa3]), Buffer.from("Bob"), Buffer.from([0x81, 0xa1, 0x6b, 0xd4, 0x09, 0x00])])), // unknown extension
    Buffer.from([0x0b]), // error without a code
    bytes("join", packr.pack([2, "Bob", { team: 2 }])),
];

const server = http.createServer((req, res) => {
    const m = /^\/matchmake\/(\w+)\/([\w-]+)$/.exec(req.url);
    req.resume();
    req.on("end", () => {
        res.setHeader("Content-Type", "application/json");
        if (!m || req.method !== "POST") {
            res.end(JSON.stringify({ code: 4210, error: "no handler" }));
            return;
        }
        const roomId = m[2] === "lobby" ? "lobby1" : "room1";
        res.end(JSON.stringify({ room: { roomId, processId: "proc1", name: m[2] }, sessionId: "sess1" }));
    });
});
const wss = new WebSocketServer({ server });
wss.on("connection", (socket, req) => {
    const frames = req.url.startsWith("/proc1/lobby1") ? lobbyFrames() : roomFrames();
    socket.send(join);
    socket.once("message", (ack) => {
        if (ack.length !== 1 || ack[0] !== 0x0a) return socket.close(4002, "no ack");
        for (const f of frames) socket.send(f);
    });
});
server.listen(0, "127.0.0.1", () => console.log(`listening ${server.address().port}`));
process.on("SIGTERM", () => process.exit(0));
setTimeout(() => process.exit(0), 60000).unref();
