'use strict';
// Builds the room server: one HTTP + WebSocket port for matchmaking and rooms, the lobby, the
// game room, and (when Redis is given) the presence and driver that let several processes share
// one lobby and one set of rooms.

const net = require('node:net');
const {Server, matchMaker} = require('@colyseus/core');
const {WebSocketTransport} = require('@colyseus/ws-transport');
const {VelmoraRoom, LIMITS} = require('./VelmoraRoom');
const {SafeLobbyRoom} = require('./SafeLobbyRoom');

/** A port nobody listens on now, so that the public address can name it before listening. */
function freePort(host) {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, host, () => {
            const {port} = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

function isWildcard(host) { return host === '0.0.0.0' || host === '::' || host === ''; }

/**
 * Starts listening. `options`: host, port (0: a free one), redis ({host, port} or undefined),
 * publicAddress, room (settings for the game room: rate, reconnectSeconds).
 * Resolves to {server, host, port, processId, stop()}.
 */
async function startServer(options = {}) {
    const host = options.host ?? '127.0.0.1';
    const port = options.port ? options.port : await freePort(host);
    let presence;
    let driver;
    if (options.redis) {
        const {RedisPresence} = require('@colyseus/redis-presence');
        const {RedisDriver} = require('@colyseus/redis-driver');
        presence = new RedisPresence({host: options.redis.host, port: options.redis.port});
        driver = new RedisDriver({host: options.redis.host, port: options.redis.port});
    }
    let publicAddress = options.publicAddress;
    if (!publicAddress && options.redis && !isWildcard(host)) {
        // Clients matched on another process connect here by this address.
        publicAddress = `${host.includes(':') ? `[${host}]` : host}:${port}`;
    }
    const transport =
        new WebSocketTransport({maxPayload: LIMITS.maxPayload, pingInterval: 3000, pingMaxRetries: 2});
    const server =
        new Server({transport, presence, driver, publicAddress, greet: false, gracefullyShutdown: false});

    class ConfiguredRoom extends VelmoraRoom {}
    ConfiguredRoom.settings = {...(options.room || {})};
    server.define('lobby', SafeLobbyRoom);
    server.define('velmora', ConfiguredRoom).enableRealtimeListing();

    await server.listen(port, host);
    let stopping;
    const stop = () => {
        stopping ??= server.gracefullyShutdown(false);
        return stopping;
    };
    return {server, host, port, processId: matchMaker.processId, publicAddress, stop};
}

module.exports = {
    startServer,
    freePort
};
