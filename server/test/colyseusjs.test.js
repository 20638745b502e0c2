'use strict';
// The reference client library against our room: proof that the room speaks plain Colyseus.
const test = require('node:test');
const assert = require('node:assert/strict');
const {Client} = require('colyseus.js');
const {startServer, RawClient, V, waitUntil, unpackAll} = require('./helpers');

let server;
test.before(async () => {
    server = await startServer();
});
test.after(async () => {
    await server.stop();
});

function collect(room, types) {
    const got = Object.fromEntries(types.map((t) => [t, []]));
    for (const t of types)
        room.onMessage(t, (m) => got[t].push(m instanceof Uint8Array ? unpackAll(Buffer.from(m)) : m));
    return got;
}

test('a colyseus.js client lists, joins a room made by a raw client and exchanges calls', async () => {
    const client = new Client(server.url.replace(/^http/, 'ws'));
    const lobby = await client.joinOrCreate('lobby');
    const listings = [];
    lobby.onMessage('rooms', (rooms) => listings.push(...rooms));
    lobby.onMessage('+', ([, listing]) => listings.push(listing));
    lobby.onMessage('-', () => {});

    const host = await RawClient.join(server.url, 'create', 'velmora', {
        roomName: 'Shop Night',
        maxPlayers: 8,
        shown: ['MapName'],
        properties: V.table([['MapName', V.str('SP')]]).toString('base64'),
        playerName: 'Host',
    });
    host.sendBytes('o', V.spawn(1001, 'Cat'));
    await host.next('o');

    const found =
        await waitUntil(() => listings.find((l) => l.metadata?.roomName === 'Shop Night'), 'the listing');
    assert.deepEqual(found.metadata.shown, {MapName: 'SP'});

    const room = await client.joinById(found.roomId, {playerName: 'Guest'});
    const got = collect(room, ['welcome', 'r', 'p', 'name', 'refused', 'join', 'leave', 'o', 'd', 's']);
    await waitUntil(() => got.welcome.length === 1, 'the welcome');
    const [actor, roomName, , properties, , players, objects] = got.welcome[0][0];
    assert.equal(actor, 2);
    assert.equal(roomName, 'Shop Night');
    assert.equal(properties.MapName, 'SP');
    assert.deepEqual(players.map((p) => p[1]), ['Host', 'Guest']);
    assert.deepEqual(objects.map((o) => o[0]), [1001]);

    // colyseus.js writes maps as msgpackr records; the room reads them.
    room.send('name', {name: 'Guest 2'});
    assert.deepEqual((await host.next('name')).values[0], [2, 'Guest 2']);
    room.sendBytes('r', V.rpc(1001, 'Pet', 0, [V.str('purr')]));
    const call = await host.next('r');
    assert.equal(call.values[0], 2);
    assert.equal(call.values[1][1], 'Pet');
    host.sendBytes('r', V.rpc(1001, 'Hiss', 2, [V.int(1)]));
    await waitUntil(() => got.r.some((r) => r[1][1] === 'Hiss'), 'the host\'s call');
    assert.equal(got.r.find((r) => r[1][1] === 'Hiss')[0], 1);
    room.sendBytes('d', V.int(1001));
    await waitUntil(() => got.refused.length === 1, 'the refusal');
    assert.match(got.refused[0].reason, /belongs to actor 1/);

    await room.leave();
    assert.equal((await host.next('leave')).values[0], 2);
    await host.leave();
    await lobby.leave();
});

test('colyseus.js reconnects into the same seat', async () => {
    const client = new Client(server.url.replace(/^http/, 'ws'));
    const room = await client.create('velmora', {roomName: 'Comeback', playerName: 'Alice'});
    const first = collect(room, ['welcome']);
    await waitUntil(() => first.welcome.length === 1, 'the welcome');
    room.sendBytes('p', V.table([['Deaths', V.int(2)]]));
    const other = await RawClient.join(server.url, 'joinById', room.roomId, {playerName: 'Bob'});
    await waitUntil(() => other.of('welcome')[0].values[0][5].length === 2, 'both players');
    const token = room.reconnectionToken;
    room.connection.close(4100);  // not a consented leave
    await other.sync();
    const again = await client.reconnect(token);
    const second = collect(again, ['welcome']);
    await waitUntil(() => second.welcome.length === 1, 'the welcome after reconnecting');
    const me = second.welcome[0][0];
    assert.equal(me[0], 1);
    assert.deepEqual(me[5].find((p) => p[0] === 1)[2], {Deaths: 2});
    assert.equal(other.of('leave').length, 0);
    await again.leave();
    await other.leave();
});
