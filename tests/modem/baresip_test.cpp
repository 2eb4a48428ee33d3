// The softphone's control protocol: netstrings, JSON, what baresip's events and answers
// say of its calls, and the control address.
#include "modem/baresip.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Read as binary because the length before each netstring counts bytes. A missing file fails the
// test and gives an empty string.
std::string fixture(const char* name)
{
    std::ifstream ein(std::string(KOSTO_FIXTURES) + "/modem/" + name, std::ios::binary);
    EXPECT_TRUE(ein.good()) << name;
    return {std::istreambuf_iterator<char>(ein), {}};
}

using Art = Tanrufmeldung::Art;

// The stream is "5:hallo," "0:," and the 10 bytes of the JSON message, 21 bytes in all. The 22
// cuts therefore also fall inside a length, before a comma and at both ends, where one piece is
// empty.
TEST(Netstring, MessagesInAnyPieces)
{
    const std::string strom = netstring("hallo") + netstring("") + netstring("{\"a\":1}");
    // Whole, and cut at every place: the same messages.
    for (std::size_t schnitt = 0; schnitt <= strom.size(); ++schnitt) {
        // A new reader for each cut, so that no state is carried over from the one before.
        Tnetstringleser leser(100);
        std::vector<std::string> aus;
        leser.einlesen(std::string_view(strom).substr(0, schnitt), aus);
        leser.einlesen(std::string_view(strom).substr(schnitt), aus);
        EXPECT_EQ(aus, (std::vector<std::string>{"hallo", "", "{\"a\":1}"})) << schnitt;
        EXPECT_FALSE(leser.gestoert());
    }
}

// Once a length or a closing comma is wrong, the start of the next message can't be known, so the
// reader must stay in its fault and not search for a new beginning.
TEST(Netstring, BrokenFramingIsLostForGood)
{
    struct Fall {
        const char* strom;
        std::size_t vorher;  // messages read before the fault
    };
    // In "2:ok,-1:x," the first message is whole and is still delivered, hence the 1; the other
    // rows break in their first message.
    const Fall faelle[] = {
        {"abc", 0},                // no length
        {":x,", 0},                // an empty length
        {"3:abc;", 0},             // not closed by ','
        {"2:ok,-1:x,", 1},         // a sign
        {"1234567890:", 0},        // more digits than any message of ours
        {"GET / HTTP/1.0\r\n", 0}, // another protocol
    };
    for (const Fall& f : faelle) {
        Tnetstringleser leser(100);
        std::vector<std::string> aus;
        leser.einlesen(f.strom, aus);
        EXPECT_TRUE(leser.gestoert()) << f.strom;
        EXPECT_EQ(aus.size(), f.vorher) << f.strom;
        // A well-formed message after the fault, to show that it is not picked up.
        leser.einlesen(netstring("danach"), aus);
        EXPECT_EQ(aus.size(), f.vorher) << f.strom << ": nothing is read after the fault";
    }
}

// A message over the bound is no framing fault: its length is known, so its bytes can be counted
// off and the next message found. Here 1 MiB is announced against a bound of 64 KiB.
TEST(Netstring, AMessageOverTheBoundIsSkippedWithoutBeingHeld)
{
    Tnetstringleser leser(64 * 1024);
    std::vector<std::string> aus;
    const std::size_t mb = 1024 * 1024;
    leser.einlesen(std::to_string(mb) + ":", aus);
    const std::string stueck(4096, 'x');
    std::size_t hoechst = 0;
    // 1 MiB is 256 pieces of 4096 bytes, so the last piece ends exactly with the message and the
    // comma after the loop closes it. The buffer is measured after each piece because a peak in
    // between would not show at the end.
    for (std::size_t n = 0; n < mb; n += stueck.size()) {
        leser.einlesen(stueck, aus);
        hoechst = std::max(hoechst, leser.gepuffert());
    }
    leser.einlesen("," + netstring("danach"), aus);
    EXPECT_EQ(hoechst, 0u) << "the skipped message is never held";
    EXPECT_EQ(leser.zulang(), 1u);
    EXPECT_FALSE(leser.gestoert());
    EXPECT_EQ(aus, std::vector<std::string>{"danach"});
}

TEST(Json, ObjectsMembersAndTheirTexts)
{
    // A raw string, so the backslashes reach the parser as they stand and it has to resolve the
    // escapes itself.
    const auto o = jsonobjekt(R"( {"event":true, "n":-1.5e3, "t":"a\"\\\/\n\u00e4\ud83d\ude00", "x":{"y":[1,{"z":null}]},
                                   "f":false, "leer":""} )");
    ASSERT_TRUE(o);
    ASSERT_EQ(o->size(), 6u);
    EXPECT_EQ((*o)[0].first, "event");
    EXPECT_EQ((*o)[0].second.art, Tjsonwert::Art::wahr);
    EXPECT_EQ((*o)[1].second.art, Tjsonwert::Art::zahl);
    // Numbers keep their text as written and are not converted.
    EXPECT_EQ((*o)[1].second.text, "-1.5e3");
    EXPECT_EQ((*o)[2].second.text, "a\"\\/\n\xC3\xA4\xF0\x9F\x98\x80");
    // Nested objects and arrays are checked and passed over; all that remains of them is that
    // something else stood there.
    EXPECT_EQ((*o)[3].second.art, Tjsonwert::Art::anderes);
    EXPECT_EQ((*o)[4].second.art, Tjsonwert::Art::falsch);
    EXPECT_EQ((*o)[5].second.text, "");
    EXPECT_TRUE(jsonobjekt("{}"));
}

// The texts that are nearly right matter most: a comma before the brace, something after the
// object, a raw control character in a string, a number with a leading zero.
TEST(Json, AnythingButOneObjectIsRefused)
{
    // Forty arrays inside each other, properly closed: refused for the depth alone, which keeps a
    // message from driving the parser ever deeper.
    const std::string tief = std::string(40, '[') + std::string(40, ']');
    const std::vector<std::string> faelle = {"", "[]", "\"x\"", "{", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{\"a\":1} x", "{a:1}", "{\"a\":tru}",
          "{\"a\":\"\x01\"}", "{\"a\":\"\\q\"}", "{\"a\":\"\\u12\"}", "{\"a\":01.}", "{\"a\":" + tief + "}"};
    for (const std::string& text : faelle)
        EXPECT_FALSE(jsonobjekt(text)) << text;
}

// The events of a real call, as baresip's ctrl_tcp sent them: dial, ringing, answered,
// media, hung up by the other side.
TEST(Baresipleser, ARealCallBeginsAtEstablishedAndEndsAtClosed)
{
    // The recording is split here and not by the Tbaresipleser itself, so that each message can be
    // passed on singly and the ones that caused a report can be named.
    Tnetstringleser netz(Tbaresipleser::nachrichtengrenze);
    std::vector<std::string> nachrichten;
    netz.einlesen(fixture("baresip_anruf.ns"), nachrichten);
    ASSERT_FALSE(netz.gestoert());
    ASSERT_GE(nachrichten.size(), 8u);
    Tbaresipleser leser;
    std::vector<Tanrufmeldung> aus;
    std::vector<std::string> wobei;  // the event type of each message that said something
    for (const std::string& n : nachrichten) {
        // A growing list is the sign that this message told something; its type is then taken from
        // the JSON.
        const std::size_t vorher = aus.size();
        leser.nachricht(n, aus);
        const auto o = jsonobjekt(n);
        ASSERT_TRUE(o) << n;
        if (aus.size() != vorher)
            for (const auto& [name, wert] : *o)
                if (name == "type")
                    wobei.push_back(wert.text);
    }
    // Dialling, ringing and media events must stay silent, or the meter would run before the call
    // is answered.
    EXPECT_EQ(wobei, (std::vector<std::string>{"CALL_ESTABLISHED", "CALL_CLOSED"}));
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[0].art, Art::begonnen);
    EXPECT_EQ(aus[0].nummer, "0301234567");
    EXPECT_EQ(aus[0].richtung, Trichtung::ausgehend);
    EXPECT_EQ(aus[0].vorher, 0);
    EXPECT_FALSE(aus[0].id.empty());
    // The end repeats the id, number and direction of the begin; its vorher is 0.
    EXPECT_EQ(aus[1], (Tanrufmeldung{Art::beendet, aus[0].id, "0301234567", Trichtung::ausgehend, 0}));
    EXPECT_EQ(leser.verworfen(), 0u);
    EXPECT_TRUE(leser.antwortet());
}

// Connected in the middle of a call: the answers to the requests sent at connecting say
// how long it has run, and its end comes as an event with its id.
TEST(Baresipleser, ACallRunningAtConnectingIsMeteredFromItsBegin)
{
    // The tokens come back in the answers and tell them apart. Both are needed: the listing has
    // the running time, callstat the direction.
    EXPECT_EQ(Tbaresipleser::anfragen(),
              netstring(R"({"command":"callstat","token":"kostometer-callstat"})") +
                  netstring(R"({"command":"listcalls","token":"kostometer-listcalls"})"));
    Tbaresipleser leser;
    std::vector<Tanrufmeldung> aus;
    leser.einlesen(fixture("baresip_mitten.ns"), aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[0].art, Art::begonnen);
    EXPECT_EQ(aus[0].vorher, 300) << "0:00:03 in the listing";
    EXPECT_EQ(aus[0].richtung, Trichtung::ausgehend) << "from callstat";
    EXPECT_EQ(aus[0].nummer, "0301234567");
    EXPECT_EQ(aus[1].art, Art::beendet);
    EXPECT_EQ(aus[1].id, aus[0].id);
}

// The listing shows line, time, state and address but no id. The call therefore begins under a
// provisional name, and a later event with the same address supplies the real id.
TEST(Baresipleser, OtherCallsOfTheListingGetTheirIdFromTheirEvents)
{
    // Builds one incoming call event as a netstring; only type, id and address differ between
    // uses.
    const auto ereignis = [](const char* typ, const char* id, const char* peer) {
        return netstring(std::string(R"({"event":true,"type":")") + typ + R"(","class":"call","direction":"incoming",)" +
                         R"("peeruri":")" + peer + R"(","id":")" + id + "\"}");
    };
    // The \n stay as escapes in the raw string, so they become line breaks only when the JSON is
    // read. The second call is still ringing and must not begin.
    const std::string liste = netstring(
        R"({"response":true,"ok":true,"token":"kostometer-listcalls","data":"\n--- Active calls (2) ---\n  [line 1]  1:02:03  ESTABLISHED   sip:+49301234@h\n> [line 2]  0:00:09  RINGING   sip:0401@h\n"})");
    Tbaresipleser leser;
    std::vector<Tanrufmeldung> aus;
    leser.einlesen(liste, aus);
    ASSERT_EQ(aus.size(), 1u) << "only the established call";
    // 1:02:03 is 3723 seconds, so 372300 hundredths.
    EXPECT_EQ(aus[0].vorher, (3600 + 120 + 3) * 100);
    EXPECT_EQ(aus[0].nummer, "0049301234");
    EXPECT_EQ(aus[0].richtung, Trichtung::unbekannt);
    // This event changes no state and tells nothing; it only ties x1 to the listed call by its
    // address. The CALL_CLOSED after it then finds the call.
    leser.einlesen(ereignis("CALL_RTCP", "x1", "sip:+49301234@h"), aus);
    leser.einlesen(ereignis("CALL_CLOSED", "x1", "sip:+49301234@h"), aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[1].art, Art::beendet);
    EXPECT_EQ(aus[1].id, aus[0].id) << "ended under the name it began with";
}

// Only what is no JSON object counts as malformed, here the first two messages. The event without
// an id, the refused request and the registration are readable and are passed over without
// counting.
TEST(Baresipleser, MalformedMessagesAreCountedAndTheRestIsRead)
{
    Tbaresipleser leser;
    std::vector<Tanrufmeldung> aus;
    leser.einlesen(netstring("kein json") + netstring("[1,2]") +
                       netstring(R"({"event":true,"type":"CALL_ESTABLISHED","class":"call","id":"a","peeruri":"sip:030@h","direction":"outgoing"})") +
                       netstring(R"({"event":true,"type":"CALL_ESTABLISHED","class":"call","peeruri":"sip:040@h"})") +
                       netstring(R"({"response":true,"ok":false,"data":"no active call","token":"kostometer-callstat"})") +
                       netstring(R"({"event":true,"type":"REGISTER_OK","class":"register","id":"r"})"),
                   aus);
    EXPECT_EQ(leser.verworfen(), 2u);
    ASSERT_EQ(aus.size(), 1u) << "an event without an id names no call";
    EXPECT_EQ(aus[0].id, "a");
    // A message over the bound counts too, and the connection's calls end with it.
    leser.einlesen(std::to_string(Tbaresipleser::nachrichtengrenze + 1) + ":", aus);
    EXPECT_EQ(leser.verworfen(), 3u);
    // After the connection is lost no end can arrive for call "a", so the disconnect has to tell
    // it.
    leser.getrennt(aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[1].art, Art::beendet);
    EXPECT_EQ(leser.verworfen(), 3u) << "kept across connections";
    EXPECT_FALSE(leser.antwortet());
}

TEST(Baresipleser, ALostFramingCountsOnceAndTheNextConnectionStartsAfresh)
{
    Tbaresipleser leser;
    std::vector<Tanrufmeldung> aus;
    // The first byte is no digit, so the framing is lost at once, and the whole piece counts as
    // one fault, not one for each byte.
    leser.einlesen("\x16\x03\x01 garbage", aus);
    EXPECT_TRUE(leser.gestoert());
    EXPECT_EQ(leser.verworfen(), 1u);
    // Without this the reader would stay in its fault and the event below would be lost. The count
    // is not reset with it.
    leser.getrennt(aus);
    EXPECT_FALSE(leser.gestoert());
    leser.einlesen(netstring(R"({"event":true,"type":"CALL_ESTABLISHED","class":"call","id":"b","peeruri":"sip:1@h"})"), aus);
    EXPECT_EQ(aus.size(), 1u);
    EXPECT_EQ(leser.verworfen(), 1u);
}

// The result is in seconds. Hours may have one or two digits; minutes and seconds need exactly two
// and must be below 60.
TEST(Baresipdauer, HoursMinutesSeconds)
{
    EXPECT_EQ(baresipdauer("0:00:04"), 4);
    EXPECT_EQ(baresipdauer("12:34:56"), 12 * 3600 + 34 * 60 + 56);
    for (const char* falsch : {"", "0:04", "0:0:04", "0:60:00", "0:00:60", "a:00:00", "0:00:04:00", "-1:00:00"})
        EXPECT_FALSE(baresipdauer(falsch)) << falsch;
}

// Only "localhost", in either case, is taken as a name, and it must be the whole host. Other
// machines have to be given by number.
TEST(Softphoneadresse, LocalAddressesOtherMachinesByNumberAndNothingElse)
{
    struct Fall {
        const char* text;
        // nullopt means that the text is refused.
        std::optional<Tsoftphoneadresse> erwartet;
    };
    // The last value is true for this machine, which includes all of 127.x.x.x and not just
    // 127.0.0.1. Blanks around the text are dropped and the brackets of IPv6 removed; without
    // brackets "::1:4444" would not show where the port begins. Ports run from 1 to 65535.
    const Fall faelle[] = {
        {"127.0.0.1:4444", Tsoftphoneadresse{"127.0.0.1", 4444, true}},
        {" 127.1.2.3:1 ", Tsoftphoneadresse{"127.1.2.3", 1, true}},
        {"localhost:65535", Tsoftphoneadresse{"localhost", 65535, true}},
        {"LocalHost:80", Tsoftphoneadresse{"LocalHost", 80, true}},
        {"[::1]:4444", Tsoftphoneadresse{"::1", 4444, true}},
        {"192.168.1.20:4444", Tsoftphoneadresse{"192.168.1.20", 4444, false}},
        {"[fd00::2]:4444", Tsoftphoneadresse{"fd00::2", 4444, false}},
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:44a", std::nullopt},
        {"256.0.0.1:4444", std::nullopt},
        {"127.0.0:4444", std::nullopt},
        {"::1:4444", std::nullopt},
        {"softphone.example:4444", std::nullopt},
        {"localhost.evil.example:4444", std::nullopt},
        {":4444", std::nullopt},
        {"", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(softphoneadresse(f.text), f.erwartet) << f.text;
}

}  // namespace
