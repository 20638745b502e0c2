'use strict';
// Two server processes sharing one Redis: one lobby, unique room names, and rooms joinable from
// either process.
const test = require('node:test');
const assert = require('node:assert/strict');
const {spawn, spawnSync} = require('node:child_process');
const net = require('node:net');
const {startServer, matchmake, RawClient, waitUntil} = require('./helpers');

const haveRedis = spawnSync('redis-server', ['--version']).status === 0;

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const {port} = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

async function startRedis() {
    const port = await freePort();
    const proc = spawn(
        'redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no'],
        {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    proc.stdout.on('data', (d) => {
        out += d;
    });
    await waitUntil(
        () => /Ready to accept connections/.test(out) || proc.exitCode !== null, 'redis-server', 10000);
    if (proc.exitCode !== null) throw new Error(`redis-server failed: ${out}`);
    const exited = new Promise((resolve) => proc.once('exit', resolve));
    return {
        port,
        async stop() {
            proc.kill('SIGTERM');
            const timer = setTimeout(() => proc.kill('SIGKILL'), 5000);
            await exited;
            clearTimeout(timer);
        },
    };
}

test(
    'two processes share the lobby and each other\'s rooms',
    {skip: haveRedis ? false : 'redis-server is not installed (scripts/setup installs it)'}, async (t) => {
        const redis = await startRedis();
        const servers = [];
        t.after(async () => {
            await Promise.all(servers.map((s) => s.stop()));
            await redis.stop();
        });
        servers.push(await startServer(['--redis', `127.0.0.1:${redis.port}`]));
        servers.push(await startServer(['--redis', `127.0.0.1:${redis.port}`]));
        const [one, two] = servers;
        assert.notEqual(one.processId, two.processId);

        const host = await RawClient.join(
            one.url, 'create', 'velmora', {roomName: 'Across', maxPlayers: 4, playerName: 'Host'});
        const home = host.reservation.room.processId;
        const away = home === one.processId ? two : one;
        const homeServer = home === one.processId ? one : two;
        assert.equal(host.reservation.room.publicAddress, `127.0.0.1:${homeServer.port}`);

        const lobby = await RawClient.join(away.url, 'joinOrCreate', 'lobby', {});
        const listed = (await lobby.next('rooms')).value.find((r) => r.metadata?.roomName === 'Across');
        assert.ok(listed, 'the other process\'s lobby lists the room');

        const dup =
            await matchmake(away.url, 'create', 'velmora', {roomName: 'Across', playerName: 'Copycat'});
        assert.equal(dup.code, 4216, JSON.stringify(dup));
        assert.match(dup.error, /already exists/);

        // Matchmaking on the other process names the room's own process; the socket goes there.
        const guest = await RawClient.join(away.url, 'joinById', host.roomId, {playerName: 'Guest'});
        assert.equal(guest.reservation.room.processId, home);
        assert.equal(guest.of('welcome')[0].values[0][0], 2);
        assert.deepEqual((await host.next('join')).values[0], [2, 'Guest', {}]);

        // The wrong process has no seat for it.
        const reservation = await matchmake(away.url, 'joinById', host.roomId, {playerName: 'Lost'});
        const lost = new RawClient();
        const wrong = {...reservation, room: {...reservation.room, publicAddress: `127.0.0.1:${away.port}`}};
        await assert.rejects(lost.connect(away.url, wrong), /closed while joining: 4002/);
        const found = new RawClient();
        await found.connect(away.url, reservation);
        assert.equal(found.of('welcome')[0].values[0][0], 3);

        await found.leave();
        await guest.leave();
        await host.leave();
        await waitUntil(
            () => lobby.of('-').some((m) => m.value === host.roomId), 'the room to leave the list', 10000);
        const again =
            await RawClient.join(two.url, 'create', 'velmora', {roomName: 'Across', playerName: 'Later'});
        await again.leave();
        await lobby.leave();
    });
