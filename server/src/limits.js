'use strict';
// How much a client may send: a token bucket per client, and a watch that tells a client that
// keeps flooding far over the rate from one that bursts now and then.

const DEFAULTS = Object.freeze({
    rate: 120,              // messages per second, on average
    burst: 60,              // messages that may arrive at once
    floodFactor: 10,        // a second with this many times the rate counts as flooding...
    floodSeconds: 5,        // ...and this many such seconds in a row end the connection
    refusalInterval: 1000,  // at most one "refused" answer per client in this many ms
});

class TokenBucket {
    constructor(rate, burst, now) {
        this.rate = rate;
        this.burst = burst;
        this.tokens = burst;
        this.last = now;
    }

    take(now) {
        const elapsed = Math.max(0, now - this.last) / 1000;
        this.last = now;
        this.tokens = Math.min(this.burst, this.tokens + elapsed * this.rate);
        if (this.tokens < 1) return false;
        this.tokens -= 1;
        return true;
    }
}

/**
 * `admit(now)` says what to do with the next message: "pass", "drop" (over the rate) or "kick"
 * (flooding for too long). `now` is in milliseconds and never goes back.
 */
class RateLimiter {
    constructor(options = {}, now = 0) {
        this.options = {...DEFAULTS, ...options};
        const {rate, burst} = this.options;
        this.bucket = new TokenBucket(rate, burst, now);
        this.windowStart = now;
        this.windowCount = 0;
        this.floodWindows = 0;
        this.dropped = 0;  // dropped since the last report
        this.lastReport = -Infinity;
    }

    countWindow(now) {
        const {rate, floodFactor} = this.options;
        while (now - this.windowStart >= 1000) {
            this.floodWindows = this.windowCount >= rate * floodFactor ? this.floodWindows + 1 : 0;
            this.windowStart += 1000;
            this.windowCount = 0;
            if (now - this.windowStart >= 1000) {
                // A whole quiet second (or more) passed.
                this.floodWindows = 0;
                this.windowStart = now;
            }
        }
        this.windowCount++;
    }

    admit(now) {
        const {rate, floodFactor, floodSeconds} = this.options;
        this.countWindow(now);
        if (this.floodWindows >= floodSeconds - 1 && this.windowCount >= rate * floodFactor) return 'kick';
        if (this.bucket.take(now)) return 'pass';
        this.dropped++;
        return 'drop';
    }

    /** The count of drops to report now, or 0 when a report went out less than a second ago. */
    takeReport(now) {
        if (this.dropped === 0 || now - this.lastReport < this.options.refusalInterval) return 0;
        const n = this.dropped;
        this.dropped = 0;
        this.lastReport = now;
        return n;
    }
}

module.exports = {
    DEFAULTS,
    TokenBucket,
    RateLimiter
};
