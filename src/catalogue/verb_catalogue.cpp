// The built-in verb list and the loader that fills the verb table from it.
#include "catalogue/verb_catalogue.h"

#include <array>

#include "console/console.h"

namespace zafirek {

namespace {

// Seven items a record, in field order: base, past, spelling code,
// pronunciation code, sentence, answer, second pronunciation code. One record
// a line, as the formatter would not keep it.
// clang-format off
constexpr std::array<std::string_view, 73 * 7 + 1> kBuiltInVerbList = {
    "WRAP", "WRAPPED", "4", "2", "SAM ------ THE GIFT.", "WRAPPED", "0",
    "ARRIVE", "ARRIVED", "2", "1", "THE TRAIN ------ AT 4:00.", "ARRIVED", "0",
    "PLAN", "PLANNED", "4", "1", "WHO ------ THE SURPRISE PARTY?", "PLANNED", "0",
    "WAIT", "WAITED", "1", "3", "WE ------ FOR FOUR DAYS.", "WAITED", "0",
    "KEEP", "KEPT", "4", "4", "TIM ------ HIS OLD LOVE LETTERS.", "KEPT", "2",
    "DRIVE", "DROVE", "4", "4", "MY DAD ------ TO WORK.", "DROVE", "0",
    "SURPRISE", "SURPRISED", "2", "1", "THE PARTY ------ KEN.", "SURPRISED", "0",
    "LOVE", "LOVED", "2", "1", "I ------ MY OLD SCHOOL.", "LOVED", "0",
    "COOK", "COOKED", "1", "2", "MOM ------ DINNER.", "COOKED", "0",
    "DELIVER", "DELIVERED", "1", "1", "THE MAILMAN ------ THE LETTERS.", "DELIVERED", "0",
    "START", "STARTED", "1", "3", "THE MOVIE ------ AT 9:15.", "STARTED", "0",
    "COST", "COST", "4", "4", "THE CAR ------ $5,599.", "COST", "2",
    "GET", "GOT", "4", "4", "I ------ A TEN ON MY LAST TEST.", "GOT", "2",
    "MAIL", "MAILED", "1", "1", "WE ------ THE PACKAGE YESTERDAY.", "MAILED", "0",
    "STOP", "STOPPED", "4", "2", "THE CARS ------ AT THE RED LIGHT.", "STOPPED", "0",
    "FILL", "FILLED", "1", "1", "THEY ------ THE CARS WITH GAS.", "FILLED", "0",
    "RECEIVE", "RECEIVED", "2", "1", "MR. ANT ------ THREE POST CARDS.", "RECEIVED", "0",
    "GRADUATE", "GRADUATED", "2", "3", "MY BROTHER ------ IN 1987.", "GRADUATED", "0",
    "GIVE", "GAVE", "4", "4", "THE TEACHER ------ ME A TEN.", "GAVE", "0",
    "PAY", "PAID", "4", "4", "WHO ------ FOR THIS DINNER?", "PAID", "1",
    "SET", "SET", "4", "4", "DAD ------ THE TABLE FOR TWO.", "SET", "2",
    "TELL", "TOLD", "4", "4", "WHO ------ HIM THE SECRET?", "TOLD", "1",
    "FINISH", "FINISHED", "1", "2", "WE ------ OUR WORK AT 5:30.", "FINISHED", "0",
    "SHOW", "SHOWED", "1", "1", "THE BOYS ------ US THEIR ANSWERS.", "SHOWED", "0",
    "TIE", "TIED", "2", "1", "HE ------ HIS SHOES.", "TIED", "0",
    "HATE", "HATED", "2", "3", "I SAID I ------ SPINACH.", "HATED", "0",
    "FIT", "FIT", "4", "4", "THE NEW COAT ------ HIM WELL.", "FIT", "2",
    "HIDE", "HID", "4", "4", "WE ------ THE PRESENTS.", "HID", "1",
    "TYPE", "TYPED", "2", "2", "SHE ------ THE LETTER.", "TYPED", "0",
    "EXPLAIN", "EXPLAINED", "1", "1", "MRS. WOLF ------ THE PROBLEM.", "EXPLAINED", "0",
    "FIGURE", "FIGURED", "2", "1", "WHO ------ THE ANSWER OUT?", "FIGURED", "0",
    "LEARN", "LEARNED", "1", "1", "WE ALL ------ THE WORDS EASILY.", "LEARNED", "2",
    "PUT", "PUT", "4", "4", "I ------ THE BOOKS ON THE DESK.", "PUT", "2",
    "LIVE", "LIVED", "2", "1", "WE ------ IN NEW YORK LAST YEAR.", "LIVED", "0",
    "KNOCK", "KNOCKED", "1", "2", "WE ------ ON THE DOOR.", "KNOCKED", "0",
    "STUDY", "STUDIED", "3", "1", "YOU ------ FOR FOUR HOURS.", "STUDIED", "0",
    "TURN", "TURNED", "1", "1", "THE BUS ------ LEFT AT THE PARK.", "TURNED", "0",
    "ADD", "ADDED", "1", "3", "THEY ------ SUGAR TO THE MILK.", "ADDED", "0",
    "WORRY", "WORRIED", "3", "1", "WE ------ ABOUT YOU.", "WORRIED", "0",
    "TAKE", "TOOK", "4", "4", "WHO ------ MY PENCIL?", "TOOK", "0",
    "ASK", "ASKED", "1", "2", "I ------ HIM FOR SOME MONEY.", "ASKED", "0",
    "HIRE", "HIRED", "2", "1", "THE BOSS ------ A SECRETARY.", "HIRED", "0",
    "SPELL", "SPELLED", "1", "1", "TOM ------ THE NEW WORDS EASILY.", "SPELLED", "2",
    "BEGIN", "BEGAN", "4", "4", "THE FILM ------ TEN MINUTES AGO.", "BEGAN", "0",
    "DRAW", "DREW", "4", "4", "VORANDI ------ MANY PICTURES.", "DREW", "0",
    "EXCLAIM", "EXCLAIMED", "1", "1", "HE ------ IN SURPRISE.", "EXCLAIMED", "0",
    "HAPPEN", "HAPPENED", "1", "1", "THE ACCIDENT ------- AT 4:00.", "HAPPENED", "0",
    "INTERVIEW", "INTERVIEWED", "1", "1", "I ------ THE NEW ACCOUNTANTS.", "INTERVIEWED", "0",
    "FIX", "FIXED", "1", "2", "THE MECHANIC ------ THE CAR.", "FIXED", "0",
    "SPEAK", "SPOKE", "4", "4", "WHO ------ TURKISH IN HERE?", "SPOKE", "0",
    "TEACH", "TAUGHT", "4", "4", "I ------ MY DOG SOME FUNNY GAMES.", "TAUGHT", "2",
    "UNDERSTAND", "UNDERSTOOD", "4", "4", "I NEVER ------ THE LESSON.", "UNDERSTOOD", "1",
    "INTRODUCE", "INTRODUCED", "2", "2", "I ------ MY FRIEND TO MY DAD.", "INTRODUCED", "0",
    "REMEMBER", "REMEMBERED", "1", "1", "RITA ------ THE PHONE NUMBER.", "REMEMBERED", "0",
    "REPLY", "REPLIED", "3", "1", "HE ------ TO THE QUESTION.", "REPLIED", "0",
    "BRING", "BROUGHT", "4", "4", "WE ------ YOU A GIFT.", "BROUGHT", "2",
    "FORGET", "FORGOT", "4", "4", "I ------ MY KEY SO I                    COULDN'T OPEN THE DOOR.", "FORGOT", "2",
    "HEAR", "HEARD", "2", "4", "WE ------ THAT SONG BEFORE.", "HEARD", "1",
    "TRY", "TRIED", "3", "1", "I ------ TO MAKE AN AIRPLANE", "TRIED", "0",
    "VISIT", "VISITED", "1", "3", "WE ------ THE MUSEUM LAST YEAR.", "VISITED", "0",
    "MISS", "MISSED", "1", "2", "TOM ------ THE BUS THIS MORNING.", "MISSED", "0",
    "RING", "RANG", "4", "4", "THE BELL ------ AT 3:15.", "RANG", "0",
    "APPLY", "APPLIED", "3", "1", "HE ------ FOR THE JOB.", "APPLIED", "0",
    "SHUT", "SHUT", "4", "4", "THE OLD MAN ------ THE DOOR.", "SHUT", "2",
    "OWN", "OWNED", "1", "1", "WE ------ A BIG HAIRY DOG.", "OWNED", "0",
    "THINK", "THOUGHT", "4", "4", "I ------ YOU WERE A THIEF.", "THOUGHT", "2",
    "RAIN", "RAINED", "1", "1", "IT ------ FOR FORTY DAYS AND NIGHTS.", "RAINED", "0",
    "UNPACK", "UNPACKED", "1", "2", "SHE ------ HER SUITCASE.", "UNPACKED", "0",
    "BLOW", "BLEW", "4", "4", "THE WIND ------ HARD.", "BLEW", "0",
    "SNOW", "SNOWED", "1", "1", "IT ------ IN FEBRUARY LAST YEAR.", "SNOWED", "0",
    "SHINE", "SHONE", "4", "4", "THE SUN ------ THROUGH THE CLOUDS.", "SHONE", "0",
    "USE", "USED", "2", "1", "WHO ------ MY TOOTHBRUSH?", "USED", "0",
    "FIND", "FOUND", "4", "4", "I ------ 1,000 TL IN THE STREET.", "FOUND", "1",
    "EOF",
};
// clang-format on

constexpr std::array<std::string_view, 5> kSpellingLabels = {"", "ED", "D", "IED", "OTHER"};
// Indexed directly by code, with the blank entry 0 keeping codes 1 to 4 in step with their labels.
// The same code reads differently in the two tables: 1 is ED as a spelling but D as a
// pronunciation, so WRAP with codes 4 and 2 is OTHER in spelling and T in pronunciation.
constexpr std::array<std::string_view, 5> kPronunciationLabels = {"", "D", "T", "ED", "OTHER"};

// A code item is one decimal digit; anything else counts as 0, which no choice matches.
int codeValue(std::string_view item) {
    // The length is tested first, so an empty item never has its first character read. Digits 5 to
    // 9 pass through unchanged; the label functions turn them into an empty label.
    if (item.size() == 1 && item[0] >= '0' && item[0] <= '9') return item[0] - '0';
    return 0;
}

}  // namespace

// The range test comes before the lookup because a loaded code can be anything from 0 to 9 while
// the table has five entries. The returned view points at a string literal, so it stays valid for
// the whole run.
std::string_view spellingLabel(int code) {
    return code >= 1 && code <= 4 ? kSpellingLabels[code] : std::string_view{};
}

std::string_view pronunciationLabel(int code) {
    return code >= 1 && code <= 4 ? kPronunciationLabels[code] : std::string_view{};
}

// Whatever is not Spelling is looked up as a pronunciation, so a third category set would need its
// own branch here. Code 2 gives D for Spelling and T for Pronunciation.
std::string_view categoryLabel(CategorySet set, int code) {
    return set == CategorySet::Spelling ? spellingLabel(code) : pronunciationLabel(code);
}

// The span refers to the constant array itself and copies nothing, so it never dangles. The
// array's size is written out as 73 records of seven items plus the sentinel; a record added to
// the list needs the 73 raised too, or the initialiser no longer fits and the build stops.
std::span<const std::string_view> builtInVerbList() { return kBuiltInVerbList; }

// Reads the items in one forward pass, and an item's meaning comes from its position alone. One
// item too few or too many in a record therefore shifts every later field, and no error is raised
// for the shift itself: a word landing in a code field simply becomes 0.
void loadCatalogue(VerbCatalogue& catalogue, std::span<const std::string_view> items,
                   Console& console) {
    // Clears what an earlier load left behind, since a shorter list would otherwise leave old
    // verbs in the slots after its end.
    catalogue = VerbCatalogue{};
    size_t next = 0;
    // Hands out the next item and moves on; `next` is shared by all calls, so their order decides
    // which field gets which item. fatalError does not return, so the index below it is always in
    // range.
    const auto take = [&]() -> std::string_view {
        if (next >= items.size()) console.fatalError(4, FailSite::LoadCatalogue);
        return items[next++];
    };
    // Starts at 1 to leave slot 0 blank. A list that fills all 100 slots ends the loop without its
    // sentinel being read, and further records are ignored.
    for (int n = 1; n <= kCatalogueSlots; ++n) {
        VerbRecord& slot = catalogue.slots[n];
        slot.base = take();
        // The sentinel counts only where a base form is due. It is stored before the test, so it
        // stays in the table as an end mark: the built-in list fills slots 1 to 73, slot 74 has
        // the base "EOF" and its other fields at their defaults, and slots 75 to 100 are blank.
        if (slot.base == "EOF") return;
        // From here to the end of the record the calls must keep the list's field order. Each is a
        // statement of its own, which fixes the order in which items are taken.
        slot.past = take();
        slot.spellingCode = codeValue(take());
        slot.pronunciationCode = codeValue(take());
        slot.sentence = take();
        slot.answer = take();
        // For LEARN the codes are 1 and then 2 here, so both D and T are right; ARRIVE has 0 and
        // accepts D alone.
        slot.altPronunciationCode = codeValue(take());
    }
}

}  // namespace zafirek
