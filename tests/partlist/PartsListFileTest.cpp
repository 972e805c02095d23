// The parts-list statements of the document format: what a hand-written file holds, that a
// written document reads back the same, and that damaged files are refused with a reason.
#include "PartsListFixture.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/LineWords.h"

using PartsListFile = PartsListFixture;

// Reads one hand-made list, checks its fields, then writes and rereads it, so a mistake shared by
// reader and writer still shows against the literal values checked first.
TEST_F(PartsListFile, AHandWrittenPartsListReadsAsWrittenAndRoundTrips) {
    // Objects 3 and 4 share block 4: the first carries "head" and the second does not, so a reader
    // that mixes up the flag and the block number fails below. Clauses left out here, such as the
    // mass of object 3 or the subsection of comment 2, are checked for the value they fall back
    // to.
    const std::string path = Write("list.vdoc", R"(velmar-document 1
type partlist
style "eskd.lyt" 1
linked "a.vdoc"
linked "/elsewhere/b.vdoc"
object 1 15 "AB.01" "Корпус" 1 position 3 note "сталь" subsection 2 from 0 1 from 1 7
comment 2 15 "Сборочные единицы"
object 3 10 "AB.02" "Узел" 1 block 4 head
object 4 20 "AB.03" "Ось" 2 mass 0.125 block 4 column 655362 7 -2.5e200 column 655368 8 "Хром"
)");
    auto doc = Read(path);
    // The cast gives null both when reading failed and when the document is of another type, so
    // the one assertion after it covers both before anything is dereferenced.
    auto* spc = dynamic_cast<SpcDocument*>(doc.get());
    ASSERT_TRUE(spc);
    const DocSpcDescription& d = spc->description;
    EXPECT_EQ(d.styleLibrary, "eskd.lyt");
    EXPECT_EQ(d.styleNumber, 1);
    // The size is asserted, not merely expected, because the lines below index the vector and must
    // not run on a shorter one.
    ASSERT_EQ(d.editedSheets.size(), 2u);
    // Relative names are the parts list's folder's; full names stay.
    EXPECT_EQ(d.editedSheets[0].fileName, Path("a.vdoc"));
    EXPECT_EQ(d.editedSheets[1].fileName, "/elsewhere/b.vdoc");
    ASSERT_EQ(d.objects.size(), 4u);
    EXPECT_TRUE(d.objects[2].blockHead);
    EXPECT_EQ(d.objects[2].block, 4);
    EXPECT_EQ(d.objects[2].mass, 0);
    EXPECT_FALSE(d.objects[3].blockHead);
    EXPECT_EQ(d.objects[3].block, 4);
    // 0.125 has an exact binary form, so plain equality is enough for the mass after it has gone
    // through text.
    EXPECT_EQ(d.objects[3].mass, 0.125);
    // The additional columns' values, which the dialog of additional parameters edits.
    const auto columns = [](const SpcObject& o) {
        // Flattens the two nested levels, columns and their values, into one string per value:
        // key, type, text, number. Both the text and the number are printed whatever the type, so
        // a value that landed in the wrong member shows up.
        std::vector<std::string> found;
        for (const SpcDescriptionColumn& c : o.params.columns.columns)
            for (const SpcColumnValue& v : c.values)
                found.push_back(std::to_string(c.key) + " " + std::to_string(v.type) + " " + v.text + " " +
                                DocNumber(v.number));
        return found;
    };
    // Type 7 filled the number and left the text empty, hence the two spaces in a row in the first
    // string. Type 8 filled the text and left the number at 0. The exponent -2.5e200 comes back
    // from DocNumber with its plus sign, as -2.5e+200.
    const std::vector<std::string> expected{"655362 7  -2.5e+200", "655368 8 Хром 0"};
    EXPECT_EQ(columns(d.objects[3]), expected);
    const SpcObject& o = d.objects[0];
    EXPECT_EQ(o.name, "Корпус");
    EXPECT_EQ(o.note, "сталь");
    EXPECT_EQ(o.position, 3);
    EXPECT_EQ(o.subsection, 2);
    EXPECT_EQ(d.objects[1].subsection, SpcObject::NoSubsection);
    ASSERT_EQ(o.links.size(), 2u);
    // Each "from" clause adds one link, a sheet followed by a number, so "from 1 7" becomes the
    // second link with sheet 1 and number 7.
    EXPECT_EQ(o.links[1].sheet, 1);
    EXPECT_EQ(o.links[1].number, 7);
    EXPECT_TRUE(d.objects[1].comment);
    EXPECT_EQ(d.objects[1].name, "Сборочные единицы");
    // The type is asked of the file by its path, independently of the document already read into
    // memory.
    EXPECT_EQ(GetDocType(path.c_str(), false), sdt_Specification);

    // Written elsewhere and read again: the same lines, the same linked files.
    ASSERT_TRUE(WriteDocument(*doc, Path("copy.vdoc")));
    // The reread document must stay alive as long as the raw pointer taken from it below, so it is
    // held in a variable of its own.
    auto again = Read(Path("copy.vdoc"));
    auto* copy = dynamic_cast<SpcDocument*>(again.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->description.editedSheets[0].fileName, Path("a.vdoc"));
    ASSERT_EQ(copy->description.objects.size(), 4u);
    // The index is streamed so that a failure tells which of the four objects differs.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(copy->description.objects[i].SameValues(d.objects[i])) << i;
    EXPECT_EQ(columns(copy->description.objects[3]), expected);
    EXPECT_EQ(copy->description.objects[0].links.size(), 2u);
    // Comparing the formatted texts also covers whatever the format writes that the separate
    // checks above do not name.
    EXPECT_EQ(FormatDocument(*again), FormatDocument(*doc));
    // In the file the linked drawing in the same folder is named relative to it.
    std::ifstream in(Path("copy.vdoc"));
    std::stringstream text;
    text << in.rdbuf();
    // Reading gives the full path whether the file holds a relative or a full name, as the two
    // linked files above show, so only the raw text can prove that the writer shortened it.
    EXPECT_NE(text.str().find("linked \"a.vdoc\""), std::string::npos);
}

TEST_F(PartsListFile, DrawingsCarryOneDescriptionPerStyleWithItsOwner) {
    // The extra description is appended to the text of sheetA, which ends in a line break, so
    // "partlist" starts a statement of its own. Its object is number 1 again, which is allowed
    // because numbers are counted separately for each description.
    auto doc = Read(Write("a.vdoc", std::string(sheetA) + "partlist \"other.lyt\" 2\nobject 1 5 \"X\" \"Y\" 1\n"));
    ASSERT_TRUE(doc->partsLists);
    ASSERT_EQ(doc->partsLists->descriptions.size(), 2u);
    CmSpcDescription* d = Description(*doc);
    ASSERT_TRUE(d);
    // The owner is written as "list.vdoc" but comes back as a full path in the drawing's folder,
    // although this test never creates that file.
    EXPECT_EQ(d->OwnerName(), Path("list.vdoc"));
    EXPECT_TRUE(d->Is2D());
    ASSERT_EQ(d->objects.size(), 2u);
    EXPECT_EQ(d->objects[1].quantity, 2);
    // The appended description has no "owner" clause, so its owner name is empty and not taken
    // from the description before it.
    EXPECT_TRUE(doc->partsLists->GetDescription("other.lyt", 2)->OwnerName().empty());
    // The drawing's own objects are still there.
    EXPECT_EQ(dynamic_cast<GrDocument&>(*doc).objects.size(), 1u);
    ASSERT_TRUE(WriteDocument(*doc, Path("a2.vdoc")));
    auto again = Read(Path("a2.vdoc"));
    EXPECT_EQ(FormatDocument(*again), FormatDocument(*doc));
}

TEST_F(PartsListFile, TextsKeepLineBreaksQuotesAndBackslashes) {
    // Each text of a line as a user may type it; written and read back, it is the same.
    const std::string texts[] = {"two\nlines", "\r\n", "a \"quoted\" \\ word", "back\\n slash", "# | ;", ""};
    for (const std::string& text : texts) {
        // A new document for each text keeps the rounds apart, so the single object expected after
        // reading is the one added in this round.
        SpcDocument doc;
        doc.description.SetStyle("eskd.lyt", 1);
        SpcObject o;
        // The text goes into three members at once. In the name it follows another word, so there
        // it is also tried away from the start of the quoted text.
        o.number = 1, o.section = 15, o.designation = text, o.name = "Ось " + text, o.note = text;
        doc.description.objects.push_back(o);
        ASSERT_TRUE(WriteDocument(doc, Path("t.vdoc")));
        std::string error;
        // ReadDocument is called directly, not through the fixture's Read, so that the parser's
        // message can be printed together with the failed cast.
        auto again = ReadDocument(Path("t.vdoc"), error);
        auto* read = dynamic_cast<SpcDocument*>(again.get());
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(read->description.objects.size(), 1u);
        EXPECT_TRUE(read->description.objects[0].SameValues(o)) << read->description.objects[0].name;
    }
    // A backslash before an n, as files have always held it, stays a backslash and an n.
    auto old = Read(Write("old.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n"
                                      "comment 1 15 \"C:\\\\new\\\\r1\"\n"));
    // In the file each backslash is doubled. The reader must turn the pair into one backslash and
    // then take the "n" or "r" after it as a plain letter; handling the pair in two passes could
    // turn it into a line break.
    EXPECT_EQ(dynamic_cast<SpcDocument&>(*old).description.objects.at(0).name, "C:\\new\\r1");
}

TEST_F(PartsListFile, ADocumentThatWouldNotReadBackIsNotWritten) {
    // Values beyond what the format holds, each in a list that is already on disk.
    const std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n"
                                                "object 1 15 \"A\" \"B\" 1\n");
    // The file's content is kept in formatted form, as the reference that each refused write is
    // compared with.
    const std::string before = FormatDocument(*Read(path));
    for (const auto& change : std::vector<std::function<void(SpcObject&)>>{
             [](SpcObject& o) { o.quantity = 2e9; }, [](SpcObject& o) { o.position = 1000001; },
             [](SpcObject& o) { o.mass = 1e12; }, [](SpcObject& o) { o.quantity = -1; }}) {
        // The document is read afresh in each round, so only one bad value is in it at a time.
        // This works because a refused write leaves the file as it was.
        auto doc = Read(path);
        change(dynamic_cast<SpcDocument&>(*doc).description.objects.at(0));
        // Boxes recorded by earlier rounds are cleared, otherwise the count of exactly one below
        // would fail from the second round on.
        velmar::platform::ClearMessageBoxes();
        // The target is the very file the document came from, so a writer that opened it before
        // checking the values would already have destroyed the good copy.
        EXPECT_FALSE(WriteDocument(*doc, path));
        EXPECT_EQ(FormatDocument(*Read(path)), before);
        ASSERT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
        EXPECT_NE(velmar::platform::RecordedMessageBoxes()[0].text.find("list.vdoc"), std::string::npos);
    }
}

TEST_F(PartsListFile, ModelsKeepTheirComponentsAndCurrentDescription) {
    // The text is already in the writer's own form, with "mass 0" spelled out and "dropped" before
    // "current", because it is compared character for character with the formatted model further
    // down. A change to the order or spelling of what the writer puts out must be made here too.
    const std::string text = "velmar-document 1\ntype assembly\nmodel \"u.stp\"\nsize 100 100\n"
                             "component \"u.stp\" mass 0\ncomponent \"b.stp\" mass 0.125\n"
                             "partlist \"s.lyt\" 1\npartlist \"s.lyt\" 2 dropped current\n";
    std::string error;
    auto doc = ParseDocument(text, error);
    ASSERT_TRUE(doc) << error;
    auto& model = dynamic_cast<ModelDocument&>(*doc);
    ASSERT_EQ(model.components.size(), 2u);
    ASSERT_TRUE(model.Component("b.stp"));
    EXPECT_EQ(model.Component("b.stp")->mass, 0.125);
    EXPECT_FALSE(model.Component("c.stp"));
    // Description 2 is both dropped and current: being dropped does not stop it from being
    // returned as the current one.
    EXPECT_EQ(model.partsLists->GetCurrentDescription(false, nullptr),
              model.partsLists->GetDescription("s.lyt", 2));
    EXPECT_TRUE(model.partsLists->current->dropped);
    EXPECT_EQ(FormatDocument(model), text);
    // Without a chosen one the first is current; removing the current one leaves the first.
    model.partsLists->RemoveObj(model.partsLists->current);
    // With style 2 removed, only style 1 of "s.lyt" is left, and it is returned although its line
    // never said "current".
    EXPECT_EQ(model.partsLists->GetCurrentDescription(false, nullptr),
              model.partsLists->GetDescription("s.lyt", 1));
}

// Each case breaks one rule and names a fragment of the message expected for it. Some pairs fix
// which rule is reported first: an object with "from" ahead of any "partlist" is refused for its
// place, and only after a "partlist" for the "from" itself. Others fix less obvious rules: section
// 3 followed by section 2 is refused although neither repeats, "-0" counts as the same number as
// "0", and in a drawing two different blocks do not make an equal object number acceptable.
TEST_F(PartsListFile, DamagedFilesAreRefusedWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        // Only a part of the message, so its wording around this fragment can change without
        // touching the table.
        const char* reason;
    } cases[] = {
        {"type drawing\nsheet A4\nobject 1 15 \"A\" \"B\" 1\n", "before the first 'partlist'"},
        {"type drawing\npartlist \"s\" 1\nobject 1 15 \"A\" \"B\" 1\nobject 1 15 \"C\" \"D\" 1\n",
         "given twice"},
        {"type drawing\npartlist \"s\" 1\npartlist \"s\" 1\n", "second description"},
        {"type drawing\npartlist \"s\" 0\n", "other than 0"},
        {"type partlist\nstyle \"s\" 1 mode 2\n", "a library and a number"},
        {"type partlist\nobject 1 15 \"A\" \"B\" -1\n", "not a number"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 from 70000 1\n", "from 0 to 65533"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1e300\n", "not a number"},
        {"type partlist\nobject 1 15 \"A\"\n", "needs a text"},
        {"type partlist\nlinked\n", "one file name"},
        {"type partlist\nline 0 0 1 1\n", "belongs to drawings"},
        {"type drawing\nsheet A4\nobject 1 15 \"A\" \"B\" 1 from 0 1\n", "before the first"},
        {"type drawing\npartlist \"s\" 1\nobject 1 15 \"A\" \"B\" 1 from 0 1\n", "unexpected 'from'"},
        {"type drawing\nstamp 1 \"A\"\nsheet A4\n", "follows its sheet"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 subsection 65535\n", "from 0 to 65534"},
        {"type drawing\nsheet A4\nstamp 2 \"A\"\nsheet A3\nstamp 2 \"A\"\nstamp 2 \"B\"\n", "given twice"},
        {"type drawing\nview \"m.vdoc\"\n", "follows a sheet"},
        {"type partlist\nview\n", "follows a sheet"},
        {"type drawing\nsheet A4\nview \"m.vdoc\" \"n.vdoc\"\n", "the file name of a 3D model"},
        {"type drawing\nsheet A4\nview m.vdoc\n", "the file name of a 3D model"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 head\n", "a block head needs its block"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 block 256\n", "from 1 to 255"},
        {"type partlist\ncomment 1 15 \"A\" mass 2\n", "unexpected 'mass'"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 mass -1\n", "not a number"},
        {"type drawing\ncomponent \"a.stp\" mass 1\n", "belongs to 3D model documents"},
        {"type part\ncomponent \"a.stp\" mass -1\n", "at least zero"},
        {"type part\ncomponent \"a.stp\" 1\n", "'component' takes"},
        {"type part\npartlist \"s\" 1 current now\n", "'current'"},
        {"type partlist\ntuning 1 0 0\n", "'tuning' takes"},
        {"type partlist\ntuning 1 0 256 1\n", "from 0 to 255"},
        {"type partlist\ntuning 1 0 0 0\n", "from 1 to 255"},
        {"type partlist\ntuning 1 0 0 1\ntuning 2 0 0 1\n", "a second 'tuning'"},
        {"type partlist\ntuning-section 0 0 1\n", "follows 'tuning'"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 0 0 2\ntuning-section 0 0 2\n", "each once"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 0 0 3\ntuning-section 0 0 2\n", "each once"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 256 0 2\n", "from 0 to 255"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 0 0\n", "'tuning-section' takes"},
        {"type partlist\ntuning 1 0 0 1\ntuning-subsection \"A\" 1\n", "follows 'tuning-section'"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 0 0 2\ntuning-subsection \"A\" 65535\n",
         "from 0 to 65534"},
        {"type partlist\ntuning 1 0 0 1\ntuning-section 0 0 2\ntuning-subsection A 1\n", "needs a text"},
        {"type partlist\ntuning-texts \"t.txt\" 1\n", "follows 'tuning'"},
        {"type partlist\ntuning 1 0 0 1\ntuning-texts \"t.txt\" 0\n", "from 1 to 30000"},
        {"type partlist\ntuning 1 0 0 1\ntuning-texts \"t.txt\" 1\ntuning-texts \"t.txt\" 1\n", "a second"},
        {"type partlist\ntuning-font object 0 5 1 \"A\" 0\n", "follows 'tuning'"},
        {"type partlist\ntuning 1 0 0 1\ntuning-font heading 0 5 1 \"A\" 0\n", "object, first or next"},
        {"type partlist\ntuning 1 0 0 1\ntuning-font first 0 5 1 \"A\" 0\ntuning-font first 0 5 1 \"A\" 0\n",
         "given twice"},
        {"type partlist\ntuning 1 0 0 1\ntuning-font next 0 5 1 \"A\" 16777216\n", "from 0 to 16777215"},
        {"type partlist\ntuning 1 0 0 1\ntuning-font next 0 -5 1 \"A\" 0\n", "not a number"},
        {"type partlist\ntuning 1 0 0 1\ntuning-font next 0 5 1 A 0\n", "needs a text"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 block 2\nobject 1 15 \"C\" \"D\" 1 block 2\n",
         "given twice"},
        {"type partlist\nobject 0 15 \"A\" \"B\" 1\nobject -0 15 \"C\" \"D\" 1\n", "given twice"},
        {"type partlist\ncomment 1 15 \"A\"\ncomment 1 15 \"B\"\n", "given twice"},
        {"type partlist\nlinker 4 \"a.vdoc\"\nlinker 4 \"b.vdoc\"\n", "given twice"},
        {"type drawing\npartlist \"s\" 1\ncomment 1 15 \"A\"\ncomment 1 15 \"B\"\n", "given twice"},
        {"type drawing\npartlist \"s\" 1\nobject 1 15 \"A\" \"B\" 1 block 1\nobject 1 15 \"C\" \"D\" 1 block "
         "2\n",
         "given twice"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 column 655362 9 1\n", "from 1 to 8"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 column 655362 8 1\n", "needs a text"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 column 655362 7 1e301\n", "not a number"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 column 655362 7 1 column 655362 7 2\n", "given twice"},
        {"type partlist\nobject 1 15 \"A\" \"B\" 1 column 655362 7\n", "needs more values"},
        {"type partlist\ncomment 1 15 \"A\" column 655362 7 1\n", "unexpected 'column'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The heading line is added here, so the table holds only what follows it and the first
        // statement of a case stands on the second line of the parsed text.
        EXPECT_FALSE(ParseDocument(std::string("velmar-document 1\n") + c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        // Searching backwards from position 0 can match only at the very start, so this requires
        // the message to begin with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

// A number may stand once among the objects of a parts list's block, once among its comments,
// and once among the objects of each description of a drawing and of its change list.
TEST_F(PartsListFile, NumbersAreUniqueWithinTheirBlockOrDescription) {
    // The counterpart of the "given twice" cases above: equal numbers that must be accepted.
    // Number 1 stands four times in the list, as an object and as a comment, each once outside a
    // block and once in block 2. The two linkers have different numbers, and naming the same file
    // twice is allowed.
    std::string error;
    auto list =
        ParseDocument("velmar-document 1\ntype partlist\nobject 1 15 \"A\" \"B\" 1\n"
                      "object 1 15 \"C\" \"D\" 1 block 2\ncomment 1 15 \"E\"\ncomment 1 15 \"F\" block 2\n"
                      "linker 1 \"a.vdoc\"\nlinker 2 \"a.vdoc\"\n",
                      error);
    ASSERT_TRUE(list) << error;
    // Comments are kept in the same vector as objects, so two of each make four.
    EXPECT_EQ(static_cast<SpcDocument&>(*list).description.objects.size(), 4u);
    auto drawing = ParseDocument("velmar-document 1\ntype drawing\nsheet A4\npartlist \"s\" 1\n"
                                 "object 1 15 \"A\" \"B\" 1\ncomment 1 15 \"C\"\npartlist \"s\" 2\n"
                                 "object 1 15 \"D\" \"E\" 1\nchange-list\nobject 1 15 \"F\" \"G\" 1\n",
                                 error);
    ASSERT_TRUE(drawing) << error;
    // The change list is held apart from the descriptions, so the two "partlist" lines give two
    // entries and not three.
    ASSERT_EQ(drawing->partsLists->descriptions.size(), 2u);
    EXPECT_EQ(drawing->partsLists->descriptions[0]->objects.size(), 2u);
    // The object after "change-list" goes to the change list. Were it still added to the
    // description before it, this count would be 2 and the number 1 would clash there.
    EXPECT_EQ(drawing->partsLists->descriptions[1]->objects.size(), 1u);
    EXPECT_EQ(drawing->partsLists->changeList->objects.size(), 1u);
}

// The tuning of the sections that a parts list keeps stands in for its library's; a file that
// keeps none (as files written before it could) takes the library's.
TEST_F(PartsListFile, APartsListKeepsTheTuningOfItsSectionsOverTheLibrarys) {
    // Builds a library under the same name as the one from the fixture's SetUp, so that the
    // documents below find sections 10 and 20 in it.
    std::vector<std::unique_ptr<SpcStyle>> styles;
    styles.push_back(std::make_unique<SpcStyle>());
    // Must match the number in the "style" line of the documents below, since that line picks the
    // style by library and number.
    styles.back()->number = 1;
    for (unsigned number : {10u, 20u}) {
        auto* section = new SpcTuningSection(number);
        // The Sorted flag prints as 8, so an untouched library section 10 appears in the expected
        // strings as "8 2 10".
        section->flags = SpcTuningSection::Sorted, section->reserveLines = 2;
        styles.back()->tuning.sections.Add(section);
    }
    ASSERT_TRUE(WriteSpcStyles(Path("eskd.lyt"), styles));
    struct Case {
        const char* tuning;
        std::vector<std::string> sections; // flags, reserve lines, number, then its subsections
    } cases[] = {
        {"", {"8 2 10", "8 2 20"}},
        {"tuning 1 0 0 1\n", {"8 2 10", "8 2 20"}},
        {"tuning 1 0 0 1\ntuning-section 6 0 10\ntuning-subsection \"Крепёж\" 3\ntuning-subsection "
         "\"Прочие\" 4\n"
         "tuning-section 17 5 30\n",
         {"6 0 10 Крепёж:3 Прочие:4", "17 5 30"}},
    };
    // A "tuning" line without sections still gives the library's 10 and 20. Once the list names
    // sections of its own they replace the whole set and are not merged: in the last case section
    // 10 takes flags 6 and no reserve lines, 20 is gone and 30 is new.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tuning);
        const std::string path = Write(
            "list.vdoc", std::string("velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n") + c.tuning);
        auto doc = Read(path);
        const auto sections = [](const SpcDocument& d) {
            std::vector<std::string> found;
            const std::unique_ptr<SpcStyle> style = d.GetSpcStyleWithTuning();
            // A style that could not be found ends the loop at once, and the empty result then
            // fails the comparison instead of crashing the test.
            for (uint32_t i = 0; style && i < style->tuning.sections.count; ++i) {
                const SpcTuningSection& t = *style->tuning.sections[i];
                std::string text = std::to_string(t.flags) + " " + std::to_string(t.reserveLines) + " " +
                                   std::to_string(t.number);
                for (uint32_t j = 0; j < t.subsections.count; ++j)
                    text += " " + t.subsections[j]->name + ":" + std::to_string(t.subsections[j]->number);
                found.push_back(text);
            }
            return found;
        };
        EXPECT_EQ(sections(static_cast<SpcDocument&>(*doc)), c.sections);
        // Written and read again: the same statements, the same tuning.
        ASSERT_TRUE(WriteDocument(*doc, Path("copy.vdoc")));
        // The copy lies in the same folder, so it still has the same "eskd.lyt" beside it for the
        // cases that rely on the library.
        auto again = Read(Path("copy.vdoc"));
        EXPECT_EQ(FormatDocument(*again), FormatDocument(*doc));
        EXPECT_EQ(sections(static_cast<SpcDocument&>(*again)), c.sections);
    }
}

// The rest of the tuning a parts list keeps: its predefined texts, first position and fonts,
// each of which a file that does not keep it takes from the library.
TEST_F(PartsListFile, APartsListKeepsItsTextsFirstPositionAndFonts) {
    std::vector<std::unique_ptr<SpcStyle>> styles;
    styles.push_back(std::make_unique<SpcStyle>());
    styles.back()->number = 1;
    SpcTuningStyle& library = styles.back()->tuning;
    // These library values differ from the ones the documents set, so the result shows for each
    // item whether it came from the library or from the list.
    library.textsFile = "library.txt", library.startPosition = 5;
    library.objectFont.size1 = 3.5f, library.SectionTextStyle(1, true).fontName = "Arial";
    // The argument true selects the font set by "tuning-font first" and false the one set by
    // "tuning-font next". Bold prints as 8, the flags of the last font in the expected strings.
    library.SectionTextStyle(1, false).flags = TeTsMod::Bold;
    ASSERT_TRUE(WriteSpcStyles(Path("eskd.lyt"), styles));
    // The texts file, first position, and each font's flags, sizes, name and colour.
    const auto tuning = [](const SpcDocument& doc) {
        // The style is owned by this variable, and the references and font pointers below point
        // into it, so it has to outlive the loop.
        const std::unique_ptr<SpcStyle> style = doc.GetSpcStyleWithTuning();
        if (!style) return std::string();
        const SpcTuningStyle& t = style->tuning;
        std::string text = t.textsFile + " " + std::to_string(t.startPosition);
        for (const TeTsMod* f : {&t.objectFont, &t.SectionTextStyle(1, true), &t.SectionTextStyle(1, false)})
            text += " | " + std::to_string(f->flags) + " " + DocNumber(f->size1) + " " + DocNumber(f->size2) +
                    " " + f->fontName + " " + std::to_string(f->colour);
        return text;
    };
    struct Case {
        const char* tuning;
        std::string expected;
    } cases[] = {
        {"tuning 1 0 0 1\n", "library.txt 5 | 0 3.5 1 GOST type A 0 | 0 5 1 Arial 0 | 8 5 1 GOST type A 0"},
        {"tuning 1 0 0 1\ntuning-texts \"own.txt\" 12\ntuning-font first 6 7 1.5 \"Times\" 255\n",
         "own.txt 12 | 0 3.5 1 GOST type A 0 | 6 7 1.5 Times 255 | 8 5 1 GOST type A 0"},
        {"tuning 1 0 0 1\ntuning-texts \"\" 1\ntuning-font object 1 2.5 1 \"Courier\" 0\n"
         "tuning-font first 0 5 1 \"GOST type A\" 0\ntuning-font next 16 4 2 \"Arial\" 65280\n",
         " 1 | 1 2.5 1 Courier 0 | 0 5 1 GOST type A 0 | 16 4 2 Arial 65280"},
    };
    // Each item falls back on its own. In the second case the texts line and the first font come
    // from the list, giving "own.txt 12" and "6 7 1.5 Times 255", while the object font keeps the
    // library's size 3.5 and the next font its bold flag 8. The third case sets all three fonts,
    // so none of the library's is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tuning);
        const std::string path = Write(
            "list.vdoc", std::string("velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n") + c.tuning);
        auto doc = Read(path);
        EXPECT_EQ(tuning(static_cast<SpcDocument&>(*doc)), c.expected);
        ASSERT_TRUE(WriteDocument(*doc, Path("copy.vdoc")));
        auto again = Read(Path("copy.vdoc"));
        EXPECT_EQ(FormatDocument(*again), FormatDocument(*doc));
        // Checked on the copy as well as on its text, because what was taken from the library must
        // not have been changed by going through the file.
        EXPECT_EQ(tuning(static_cast<SpcDocument&>(*again)), c.expected);
    }
}
