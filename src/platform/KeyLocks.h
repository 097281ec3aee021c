#pragma once

#include <optional>

// The keyboard's lock states. No value means the state cannot be read here
// (no X server, or a server without the keyboard extension).
class KeyLocks {
public:
    virtual ~KeyLocks() = default;
    virtual std::optional<bool> capsLock() const = 0;
    virtual std::optional<bool> numLock() const = 0;
};

// Reads the indicator state through XKB when the program runs on an X server.
class XkbKeyLocks : public KeyLocks {
public:
    std::optional<bool> capsLock() const override { return indicator(0); }
    std::optional<bool> numLock() const override { return indicator(1); }

private:
    static std::optional<bool> indicator(int bit);
};
