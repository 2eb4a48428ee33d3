// The one error style: a result that is either done or carries the reason it failed.
#pragma once
#include <string>
#include <utility>

class Tergebnis {
public:
    Tergebnis() = default;  // success
    static Tergebnis fehler(std::string grund) { Tergebnis e; e.grund_ = std::move(grund); e.ok_ = false; return e; }
    // errno as the system's reason in German ("Keine Berechtigung", "Kein Speicherplatz").
    static Tergebnis systemfehler(int fehlernummer);
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& grund() const { return grund_; }  // UTF-8; empty on success

private:
    bool ok_ = true;
    std::string grund_;
};

// A value, or the reason why there is none.
template <class T>
class Twert {
public:
    Twert(T wert) : wert_(std::move(wert)) {}  // success
    Twert(Tergebnis fehler) : fehler_(std::move(fehler)) {}  // a failure: fehler is not ok
    static Twert fehler(std::string grund) { return Twert(Tergebnis::fehler(std::move(grund))); }
    explicit operator bool() const { return fehler_.ok(); }
    const T& operator*() const { return wert_; }
    T& operator*() { return wert_; }
    const std::string& grund() const { return fehler_.grund(); }
    const Tergebnis& ergebnis() const { return fehler_; }

private:
    T wert_{};
    Tergebnis fehler_;
};

// The reason of an errno value in German, UTF-8.
std::string systemgrund(int fehlernummer);
