// The one error style: a result that is either done or carries the reason it failed.
// Both types are [[nodiscard]]: a caller that drops one does not build.
#pragma once
#include <string>
#include <type_traits>
#include <utility>

class [[nodiscard]] Tergebnis {
public:
    Tergebnis() = default;  // success
    static Tergebnis fehler(std::string grund) { Tergebnis e; e.grund_ = std::move(grund); e.ok_ = false; return e; }
    // A failure of a kind the caller tells apart: an enumeration of the failing operation,
    // read back with art<>(). A failure made without one has the kind of value 0.
    template <class Art>
        requires std::is_enum_v<Art>
    static Tergebnis fehler(Art art, std::string grund)
    {
        Tergebnis e = fehler(std::move(grund));
        e.art_ = static_cast<int>(art);
        return e;
    }
    // errno as the system's reason in German ("Keine Berechtigung", "Kein Speicherplatz"),
    // after vorne ("/pfad: ") when given; the errno stays readable as fehlernummer().
    static Tergebnis systemfehler(int fehlernummer, const std::string& vorne = {});
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& grund() const { return grund_; }  // UTF-8; empty on success
    template <class Art>
        requires std::is_enum_v<Art>
    Art art() const { return static_cast<Art>(art_); }
    // The errno of a systemfehler; 0 for success and for every other failure.
    int fehlernummer() const { return fehlernummer_; }
    // The same failure with its reason after vorne: "März.96: Keine Berechtigung".
    Tergebnis davor(const std::string& vorne) const
    {
        Tergebnis e = *this;
        if (!ok_)
            e.grund_ = vorne + grund_;
        return e;
    }
    bool operator==(const Tergebnis&) const = default;

private:
    bool ok_ = true;
    int art_ = 0;
    int fehlernummer_ = 0;
    std::string grund_;
};

// A value, or the reason why there is none.
template <class T>
class [[nodiscard]] Twert {
public:
    Twert(T wert) : wert_(std::move(wert)) {}  // success
    Twert(Tergebnis fehler) : fehler_(std::move(fehler)) {}  // a failure: fehler is not ok
    static Twert fehler(std::string grund) { return Twert(Tergebnis::fehler(std::move(grund))); }
    template <class Art>
        requires std::is_enum_v<Art>
    static Twert fehler(Art art, std::string grund) { return Twert(Tergebnis::fehler(art, std::move(grund))); }
    bool ok() const { return fehler_.ok(); }
    explicit operator bool() const { return fehler_.ok(); }
    const T& operator*() const { return wert_; }
    T& operator*() { return wert_; }
    const T* operator->() const { return &wert_; }
    T* operator->() { return &wert_; }
    const std::string& grund() const { return fehler_.grund(); }
    template <class Art>
        requires std::is_enum_v<Art>
    Art art() const { return fehler_.template art<Art>(); }
    int fehlernummer() const { return fehler_.fehlernummer(); }
    const Tergebnis& ergebnis() const { return fehler_; }
    // Equal: the same value, or the same failure.
    friend bool operator==(const Twert& a, const Twert& b)
    {
        return a.fehler_ == b.fehler_ && (!a.ok() || a.wert_ == b.wert_);
    }

private:
    T wert_{};
    Tergebnis fehler_;
};

// The reason of an errno value in German, UTF-8.
std::string systemgrund(int fehlernummer);
