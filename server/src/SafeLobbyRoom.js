'use strict';
// The room list. Colyseus's LobbyRoom reads `room.metadata[field]` while filtering; one listed room
// without metadata makes that throw in an unguarded callback and takes the whole process down.
// This filter tolerates missing metadata and filters that are no object.

const {LobbyRoom} = require('@colyseus/core');
const log = require('./log');

function filterMatches(room, filter) {
    if (!filter || typeof filter !== 'object') return true;
    if (filter.name !== undefined && filter.name !== room.name) return false;
    const wanted = filter.metadata && typeof filter.metadata === 'object' ? filter.metadata : {};
    for (const key in wanted) {
        if (room.metadata?.[key] !== wanted[key]) return false;
    }
    return true;
}

class SafeLobbyRoom extends LobbyRoom {
    async onCreate(options) {
        await super.onCreate(options);
        // An unknown message would otherwise close the client's socket with an error.
        this.onMessage('*', (client, type) => {
            log.refusal(this.roomId, client.sessionId, String(type), 'unknown lobby message type', 1);
        });
    }

    filterItemForClient(room, filter) { return filterMatches(room, filter); }

    onUncaughtException(err, method) {
        log.error(`lobby ${this.roomId} uncaught in ${method}: ${err && err.stack ? err.stack : err}`);
    }
}

module.exports = {
    SafeLobbyRoom,
    filterMatches
};
