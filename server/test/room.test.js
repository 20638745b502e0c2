'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {startServer, matchmake, RawClient, V, waitUntil} = require('./helpers');

let server;
test.before(async () => {
    server = await startServer();
});
test.after(async () => {
    await server.stop();
});

let roomCount = 0;
const props = (entries) => V.table(entries).toString('base64');

/** Creates a room (a fresh name each time) and joins its creator. */
async function createRoom(extra = {}) {
    roomCount++;
    const options = {roomName: `Room ${roomCount}`, maxPlayers: 4, playerName: 'Alice', ...extra};
    return RawClient.join(server.url, 'create', 'velmora', options);
}

function join(room, playerName) { return RawClient.join(server.url, 'joinById', room.roomId, {playerName}); }

const values = (m) => m.values;

test('the creator\'s welcome carries the room; the listing carries the shown properties', async () => {
    const a = await createRoom({
        roomName: 'ROOM NAME 417',
        maxPlayers: 12,
        shown: ['MapName', 'RoundDuration', 'GameMode', 'Missing'],
        properties: props([
            ['MapName', V.str('SP')],
            ['RoundDuration', V.int(600)],
            ['GameMode', V.str('TDM')],
            ['Spawn', V.vec3(1, 2, 3)],
        ]),
    });
    const [welcome] = a.of('welcome').map(values);
    const [actor, roomName, maxPlayers, properties, shown, players, objects] = welcome[0];
    assert.equal(actor, 1);
    assert.equal(roomName, 'ROOM NAME 417');
    assert.equal(maxPlayers, 12);
    assert.equal(properties.MapName, 'SP');
    assert.equal(properties.RoundDuration, 600);
    assert.deepEqual(shown, ['MapName', 'RoundDuration', 'GameMode', 'Missing']);
    assert.deepEqual(players, [[1, 'Alice', {}]]);
    assert.deepEqual(objects, []);
    assert.equal(a.reservation.room.maxClients, 12);

    const lobby = await RawClient.join(server.url, 'joinOrCreate', 'lobby', {});
    const rooms = (await lobby.next('rooms')).value;
    const listing = rooms.find((r) => r.roomId === a.roomId);
    assert.deepEqual(listing.metadata, {
        roomName: 'ROOM NAME 417',
        shown: {MapName: 'SP', RoundDuration: 600, GameMode: 'TDM'},
        maxPlayers: 12
    });
    await lobby.leave();
    await a.leave();
});

test('players see each other\'s names and merged properties, relayed as sent', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    assert.deepEqual((await a.next('join')).values[0], [2, 'Bob', {}]);
    const bWelcome = b.of('welcome')[0].values[0];
    assert.equal(bWelcome[0], 2);
    assert.deepEqual(
        bWelcome[5].map((p) => p.slice(0, 2)),
        [
            [1, 'Alice'],
            [2, 'Bob'],
        ],
    );

    const change = V.table([
        ['Kills', V.int(3)],
        ['TeamName', V.str('Red')],
    ]);
    a.sendBytes('p', change);
    const seen = await b.next('p');
    assert.equal(seen.values[0], 1);
    assert.deepEqual(seen.raw.subarray(1), change, 'the table arrives byte for byte');
    a.sendBytes('p', V.table([['Kills', V.nil()]]));
    await b.next('p');
    a.sendData('name', {name: 'Alice 2'});
    assert.deepEqual((await b.next('name')).values[0], [1, 'Alice 2']);

    const c = await join(a, 'Carol');
    const alice = c.of('welcome')[0].values[0][5].find((p) => p[0] === 1);
    assert.deepEqual(alice, [1, 'Alice 2', {TeamName: 'Red'}]);
    await Promise.all([a.leave(), b.leave(), c.leave()]);
});

test('objects, calls and streams: stamped with the sender, buffered calls replayed in order', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    a.sendBytes('o', V.spawn(1001, 'Cat', [1, 2, 3], [0, 0, 0, 1]));
    const spawned = await b.next('o');
    assert.deepEqual(spawned.values[0].slice(0, 3), [1001, 1, 'Cat']);
    await a.next('o');

    for (let i = 0; i < 3; i++) a.sendBytes('r', V.rpc(1001, 'SetColour', 1, [V.int(i)]));
    a.sendBytes('r', V.rpc(1001, 'Meow', 0, [V.str('all')]));
    b.sendBytes('r', V.rpc(1001, 'Poke', 2, [V.player(2)]));
    a.sendBytes('s', V.stream(1001, [V.vec3(4, 5, 6), V.f32(0.5)]));

    const bCalls = [];
    for (let i = 0; i < 4; i++) bCalls.push((await b.next('r')).values);
    assert.deepEqual(
        bCalls.map(([sender, call]) => [sender, call[1], call[3][0]]),
        [
            [1, 'SetColour', 0],
            [1, 'SetColour', 1],
            [1, 'SetColour', 2],
            [1, 'Meow', 'all'],
        ],
    );
    const poke = await a.next('r');
    for (let i = 0; i < 4; i++) await a.next('r');  // its own target-0/1 calls come back too
    const pokeSeen = [poke, ...a.of('r')].find((m) => m.values[1][1] === 'Poke');
    assert.equal(pokeSeen.values[0], 2, 'stamped with Bob\'s actor');
    const stream = await b.next('s');
    assert.equal(stream.values[0], 1);
    assert.equal(a.of('s').length, 0, 'a stream goes to the others only');

    const c = await join(a, 'Carol');
    const objects = c.of('welcome')[0].values[0][6];
    assert.deepEqual(objects.map((o) => o.slice(0, 3)), [[1001, 1, 'Cat']]);
    const replay = [];
    for (let i = 0; i < 3; i++) replay.push((await c.next('r')).values[1][3][0]);
    assert.deepEqual(replay, [0, 1, 2]);
    await c.sync();
    assert.equal(c.of('r').length, 3, 'only buffered calls are replayed');

    a.sendBytes('d', V.int(1001));
    assert.equal((await b.next('d')).values[0], 1001);
    const d = await join(a, 'Dave');
    await d.sync();
    assert.deepEqual(d.of('welcome')[0].values[0][6], []);
    assert.equal(d.of('r').length, 0, 'destroying an object drops its buffered calls');
    await Promise.all([a.leave(), b.leave(), c.leave(), d.leave()]);
});

test('a player who leaves leaves nothing behind; an empty room is disposed', async () => {
    const a = await createRoom({roomName: 'Leaving Room'});
    const b = await join(a, 'Bob');
    b.sendBytes('o', V.spawn(2001));
    b.sendBytes('r', V.rpc(2001, 'Buffered', 1));
    await a.next('r');
    await b.leave();
    assert.equal((await a.next('d')).values[0], 2001);
    assert.equal((await a.next('leave')).values[0], 2);
    const dIndex = a.messages.findIndex((m) => m.type === 'd');
    const leaveIndex = a.messages.findIndex((m) => m.type === 'leave');
    assert.ok(dIndex < leaveIndex, 'the objects go before their owner');

    const c = await join(a, 'Carol');
    await c.sync();
    const welcome = c.of('welcome')[0].values[0];
    assert.deepEqual(welcome[5].map((p) => p[0]), [1, 3], 'actor numbers are not reused');
    assert.deepEqual(welcome[6], []);
    assert.equal(c.of('r').length, 0);
    await Promise.all([a.leave(), c.leave()]);

    await waitUntil(async () => true, '');
    const gone = await waitUntil(
        async () => (await matchmake(server.url, 'joinById', a.roomId, {playerName: 'Eve'})).code === 4212,
        'the room to go');
    assert.ok(gone);
    const again = await createRoom({roomName: 'Leaving Room'});
    await again.leave();
});

test('create and join refusals are matchmaking errors', async () => {
    const taken = await createRoom({roomName: 'Taken'});
    const cases = [
        {name: 'a bad room name', options: {roomName: 'bad/name'}, error: /bad room name/},
        {name: 'only spaces', options: {roomName: '    '}, error: /only spaces/},
        {name: 'a long room name', options: {roomName: 'x'.repeat(33)}, error: /over 32/},
        {name: 'a name in use', options: {roomName: 'Taken'}, error: /already exists/},
        {name: '256 players', options: {maxPlayers: 256}, error: /0 to 255/},
        {name: 'a fractional limit', options: {maxPlayers: 2.5}, error: /0 to 255/},
        {
            name: '17 shown',
            options: {shown: Array.from({length: 17}, (_, i) => `k${i}`)},
            error: /more than 16/
        },
        {name: 'properties not base64', options: {properties: '!!!'}, error: /base64/},
        {name: 'properties as an object', options: {properties: {a: 1}}, error: /base64/},
        {
            name: 'a nested table',
            options: {properties: props([['t', V.table([['a', V.int(1)]])]])},
            error: /table cannot hold a table/
        },
        {name: 'a bad player name', options: {playerName: ''}, error: /bad player name/},
    ];
    for (const c of cases) {
        roomCount++;
        const res = await matchmake(
            server.url, 'create', 'velmora',
            {roomName: `Room ${roomCount}`, playerName: 'Alice', ...c.options});
        assert.equal(res.code, 4216, `${c.name}: ${JSON.stringify(res)}`);
        assert.match(res.error, c.error, c.name);
        console.log(`create refused 1/1: ${c.name}`);
    }
    const badJoin = await matchmake(server.url, 'joinById', taken.roomId, {playerName: 'semi;colon'});
    assert.equal(badJoin.code, 4216);
    await taken.leave();
    assert.ok(server.alive());
});

test('a full room refuses the next player; 0 means no limit', async () => {
    const a = await createRoom({maxPlayers: 2});
    const b = await join(a, 'Bob');
    const third = await matchmake(server.url, 'joinById', a.roomId, {playerName: 'Carol'});
    assert.equal(third.code, 4212);
    await Promise.all([a.leave(), b.leave()]);

    const open = await createRoom({maxPlayers: 0});
    assert.equal(open.reservation.room.maxClients, null);
    await open.leave();
});

test('bad messages are refused one by one, relayed to nobody, and the server stays up', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    b.sendBytes('o', V.spawn(2001));
    b.sendBytes('r', V.rpc(2001, 'Init', 1));
    a.sendBytes('o', V.spawn(1001));
    await a.next('o');
    await a.next('o');
    await a.next('r');
    const manyKeys = V.table(Array.from({length: 3000}, (_, i) => [i.toString(36), V.int(1)]));
    const fortyKeys = (from) => V.table(Array.from({length: 40}, (_, i) => [`k${from + i}`, V.int(i)]));
    a.sendBytes('p', fortyKeys(0));
    await a.next('p');
    await b.next('p');
    await b.sync();
    const bBefore = b.messages.length;

    const cases = [
        {
            name: 'a forged sender in front of a call',
            send: () => a.sendBytes('r', Buffer.concat([V.int(2), V.rpc(1001, 'Hi', 0)])),
            what: 'r',
            reason: /array of 4/
        },
        {
            name: 'a forged sender in front of a stream',
            send: () => a.sendBytes('s', Buffer.concat([V.int(2), V.stream(1001, [])])),
            what: 's',
            reason: /array of 2/
        },
        {
            name: 'destroying another\'s object',
            send: () => a.sendBytes('d', V.int(2001)),
            what: 'd',
            reason: /belongs to actor 2/
        },
        {
            name: 'streaming another\'s object',
            send: () => a.sendBytes('s', V.stream(2001, [V.int(1)])),
            what: 's',
            reason: /belongs to actor 2/
        },
        {
            name: 'a buffered call on another\'s object',
            send: () => a.sendBytes('r', V.rpc(2001, 'Steal', 1)),
            what: 'r',
            reason: /only the owner/
        },
        {
            name: 'an id outside the range',
            send: () => a.sendBytes('o', V.spawn(2002)),
            what: 'o',
            reason: /outside 1001\.\.1999/
        },
        {
            name: 'id 1000 (actor 0\'s last)',
            send: () => a.sendBytes('o', V.spawn(1000)),
            what: 'o',
            reason: /outside/
        },
        {
            name: 'an id in use',
            send: () => a.sendBytes('o', V.spawn(1001)),
            what: 'o',
            reason: /already exists/
        },
        {
            name: 'a bad prefab',
            send: () => a.sendBytes('o', V.spawn(1002, 'Big Cat')),
            what: 'o',
            reason: /prefab/
        },
        {
            name: 'a call on a never created id',
            send: () => a.sendBytes('r', V.rpc(1500, 'Hi', 0)),
            what: 'r',
            reason: /no object 1500/
        },
        {
            name: 'destroying a never created id',
            send: () => a.sendBytes('d', V.int(1500)),
            what: 'd',
            reason: /no object/
        },
        {
            name: 'a stream for a never created id',
            send: () => a.sendBytes('s', V.stream(1500, [])),
            what: 's',
            reason: /no object/
        },
        {
            name: 'a bad method name',
            send: () => a.sendBytes('r', V.rpc(1001, 'rm -rf', 0)),
            what: 'r',
            reason: /method/
        },
        {
            name: 'an unknown target',
            send: () => a.sendBytes('r', V.rpc(1001, 'Hi', 3)),
            what: 'r',
            reason: /unknown target 3/
        },
        {
            name: 'an unknown message type',
            send: () => a.sendBytes('zz', Buffer.alloc(0)),
            what: 'zz',
            reason: /unknown message type/
        },
        {
            name: 'an unknown numeric type',
            send: () => a.sendRaw(Buffer.from([0x0d, 0x07, 0x01])),
            what: '7',
            reason: /unknown message type/
        },
        {
            name: 'undecodable msgpack',
            send: () => a.sendRaw(Buffer.from([0x0d, 0xa4, 0x6e, 0x61, 0x6d, 0x65, 0xc1])),
            what: 'name',
            reason: /undecodable msgpack/
        },
        {
            name: 'msgpack with trailing bytes',
            send: () => a.sendRaw(Buffer.from([0x0d, 0xa4, 0x6e, 0x61, 0x6d, 0x65, 0x01, 0x02])),
            what: 'name',
            reason: /undecodable msgpack/
        },
        {
            name: 'a frame cut inside its type',
            send: () => a.sendRaw(Buffer.from([0x11, 0xa5, 0x61])),
            what: '?',
            reason: /undecodable message type/
        },
        {
            name: 'a bare data code',
            send: () => a.sendRaw(Buffer.from([0x0d])),
            what: '?',
            reason: /undecodable message type/
        },
        {
            name: 'a data message where bytes belong',
            send: () => a.sendData('p', {Kills: 1}),
            what: 'p',
            reason: /bytes/
        },
        {
            name: 'bytes where data belongs',
            send: () => a.sendBytes('name', V.str('x')),
            what: 'name',
            reason: /expected \{name\}/
        },
        {
            name: 'a bad player name',
            send: () => a.sendData('name', {name: 'a/b'}),
            what: 'name',
            reason: /outside letters/
        },
        {
            name: 'no name at all',
            send: () => a.sendData('name', undefined),
            what: 'name',
            reason: /expected \{name\}/
        },
        {
            name: 'a table with thousands of keys',
            send: () => a.sendBytes('p', manyKeys),
            what: 'p',
            reason: /over 64 entries/
        },
        {
            name: 'a merge over 64 keys',
            send: () => a.sendBytes('p', fortyKeys(100)),
            what: 'p',
            reason: /more than 64 keys/
        },
        {
            name: 'a nested table',
            send: () => a.sendBytes('p', V.table([['t', V.table([])]])),
            what: 'p',
            reason: /table cannot hold a table/
        },
        {
            name: 'a wrong vector length',
            send: () => a.sendBytes('s', V.stream(1001, [Buffer.from([0xd7, 0x01, 0, 0, 0, 0, 0, 0, 0, 0])])),
            what: 's',
            reason: /needs 12 bytes/
        },
    ];
    const notSync = (r) => r.type !== 'sync?';
    for (const c of cases) {
        const answersBefore = a.of('refused').filter((m) => m.value.what !== 'sync?').length;
        const logBefore = server.refusals(notSync);
        c.send();
        await a.sync();
        const answers = a.of('refused').filter((m) => m.value.what !== 'sync?').slice(answersBefore);
        assert.equal(answers.length, 1, `${c.name}: one refusal`);
        assert.equal(answers[0].value.what, c.what, c.name);
        assert.match(answers[0].value.reason, c.reason, c.name);
        await waitUntil(() => server.refusals(notSync) === logBefore + 1, `${c.name}: one log line`);
        console.log(`refused 1/1: ${c.name}`);
    }
    await b.sync();
    const relayed =
        b.messages.slice(bBefore).filter((m) => ['r', 's', 'd', 'o', 'p', 'name'].includes(m.type));
    assert.deepEqual(relayed, [], 'nothing refused reached the other player');
    assert.ok(a.closed === null && b.closed === null, 'both stay connected');
    assert.ok(server.alive());
    await Promise.all([a.leave(), b.leave()]);
});

test('at most 256 buffered calls a room', async () => {
    // Five players buffer 52 calls each, every one within its own burst, so only the room's bound refuses.
    const a = await createRoom({maxPlayers: 8});
    const players = [a];
    for (let i = 2; i <= 5; i++) players.push(await join(a, `P${i}`));
    for (const [i, p] of players.entries()) {
        const id = (i + 1) * 1000 + 1;
        p.sendBytes('o', V.spawn(id));
        for (let n = 0; n < 52; n++) p.sendBytes('r', V.rpc(id, 'Step', 1, [V.int(n)]));
        await p.sync();
    }
    const refused = players.flatMap((p) => p.of('refused')).filter((m) => m.value.what === 'r');
    assert.equal(refused.length, 260 - 256);
    for (const m of refused) assert.match(m.value.reason, /256 buffered calls/);
    console.log(`buffered calls over the bound: refused ${refused.length}/4`);
    const late = await join(a, 'Late');
    await waitUntil(() => late.of('r').length === 256, 'the 256 replayed calls');
    await Promise.all([...players, late].map((p) => p.leave()));
});

test('a frame over 16 KiB closes only that socket', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    const before = server.refusals((r) => /frame over/.test(r.reason));
    a.sendBytes('p', Buffer.alloc(17 * 1024));
    await waitUntil(() => a.closed, 'the close');
    assert.equal(a.closed.code, 1009);
    await waitUntil(() => server.refusals((r) => /frame over/.test(r.reason)) === before + 1, 'the log line');
    console.log('frame over 16 KiB: refused 1/1');
    await b.sync();
    assert.equal(b.closed, null);
    await b.leave();
});

test('a flood over the rate is cut to the rate; every dropped message is counted', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    a.sendBytes('o', V.spawn(1001));
    await b.next('o');
    const sent = 1000;
    const logBefore = server.refusals((r) => r.type === '*');
    const started = Date.now();
    for (let i = 0; i < sent; i++) a.sendBytes('s', V.stream(1001, [V.int(i)]));
    // All drops are reported within about a second, in at most a few lines.
    const dropped = await waitUntil(() => {
        const n = server.refusals((r) => r.type === '*') - logBefore;
        return n > 0 && b.of('s').length + n === sent ? n : 0;
    }, 'every message relayed or counted', 5000);
    const relayed = b.of('s').length;
    // The burst, plus the rate for as long as the flood can have taken to arrive.
    const allowed = 60 + 120 * ((Date.now() - started) / 1000);
    assert.ok(relayed >= 60 && relayed <= allowed, `relayed ${relayed}, allowed ${allowed}`);
    assert.equal(relayed + dropped, sent);
    console.log(`flood: ${sent} sent, ${relayed} relayed, ${dropped}/${sent - relayed} dropped and counted`);
    assert.ok(a.of('refused').length <= 3, 'answered at most once a second');
    assert.equal(a.closed, null);
    await Promise.all([a.leave(), b.leave()]);
});

test('a dropped player keeps its actor, properties and objects when it reconnects', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    b.sendBytes('p', V.table([['Kills', V.int(5)]]));
    b.sendBytes('o', V.spawn(2001));
    await a.next('o');
    const token = b.token;
    await b.drop();
    await a.sync();
    assert.equal(a.of('leave').length, 0, 'no leave while the seat is kept');

    const reservation = await matchmake(server.url, 'reconnect', a.roomId, {reconnectionToken: token});
    assert.equal(reservation.sessionId, b.sessionId);
    const back = new RawClient();
    await back.connect(server.url, reservation, token);
    const welcome = back.of('welcome')[0].values[0];
    assert.equal(welcome[0], 2);
    assert.deepEqual(welcome[5].find((p) => p[0] === 2), [2, 'Bob', {Kills: 5}]);
    assert.deepEqual(welcome[6].map((o) => o.slice(0, 2)), [[2001, 2]]);
    back.sendBytes('s', V.stream(2001, [V.int(1)]));
    assert.equal((await a.next('s')).values[0], 2, 'still the owner');
    await Promise.all([a.leave(), back.leave()]);
});

test('ten times the rate for five seconds ends the connection for good', async () => {
    const a = await createRoom();
    const b = await join(a, 'Bob');
    a.sendBytes('o', V.spawn(1001));
    await b.next('o');
    const before = server.refusals((r) => /flooding/.test(r.reason));
    // 1500 a second, caught up on every tick so a late timer does not thin the flood, until the
    // server ends it (bounded at 12 s).
    const frame = V.stream(1001, [V.int(0)]);
    const started = Date.now();
    let sent = 0;
    await new Promise((resolve) => {
        const timer = setInterval(() => {
            const elapsed = Date.now() - started;
            if (a.closed || elapsed > 12000) {
                clearInterval(timer);
                resolve();
                return;
            }
            for (; sent < (elapsed + 100) * 1.5; sent++) a.sendBytes('s', frame);
        }, 50);
    });
    assert.ok(a.closed, 'disconnected');
    assert.equal(a.closed.code, 4290);
    assert.ok(Date.now() - started >= 4000, 'not before five seconds of flooding');
    assert.equal(server.refusals((r) => /flooding/.test(r.reason)), before + 1);
    console.log(`flooding for ${((Date.now() - started) / 1000).toFixed(1)} s: disconnected 1/1`);
    // No seat is kept for a flooder: its object and its entry go at once.
    assert.equal((await b.next('d')).values[0], 1001);
    assert.equal((await b.next('leave')).values[0], 1);
    await b.leave();
});
