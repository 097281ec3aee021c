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

// Reads the locked modifiers through XKB when the program runs on an X server, so the
// state is right whatever indicators the key map numbers.
class XkbKeyLocks : public KeyLocks {
public:
    std::optional<bool> capsLock() const override { return locked(Lock::Caps); }
    std::optional<bool> numLock() const override { return locked(Lock::Num); }

private:
    enum class Lock { Caps, Num };
    static std::optional<bool> locked(Lock lock);
};
