/*
 * Checks DictionaryTree, a keyed store of Variant values that keeps keys in insertion order,
 * together with the conversions its getters make between kinds. Trees are handles on a shared
 * dictionary object. Storing a tree, copying one, or getting one back all reach the same entries.
 * Getters on missing keys, or on values of another kind, return defaults or new trees and do not
 * add keys.
 */
#include "amf/dictionary_tree.h"

#include <gtest/gtest.h>

#include "amf_test_util.h"

namespace amf::test {
namespace {

// A default tree already owns a dictionary object, so GetDictionaryObject is not null even before
// any key is set.
TEST(DictionaryTreeTest, NewTreeIsEmptyAndHasItsDictionary) {
  const DictionaryTree tree;
  EXPECT_EQ(tree.GetCount(), 0);
  EXPECT_NE(tree.GetDictionaryObject(), nullptr);
  EXPECT_TRUE(tree.GetKeys().empty());
  EXPECT_TRUE(tree.GetItems().empty());
}

// Setters of every kind tried here ignore the empty key.
TEST(DictionaryTreeTest, EmptyKeyStoresNothing) {
  DictionaryTree tree;
  tree.SetText("", "x");
  tree.SetNumber("", 1);
  tree.SetTree("", DictionaryTree());
  EXPECT_FALSE(tree.HasKey(""));
  EXPECT_EQ(tree.GetCount(), 0);
}

// GetTree on a missing key still returns a tree, yet the count stays 1, so none of these reads
// inserts the key.
TEST(DictionaryTreeTest, ReadingAMissingKeyAddsNothing) {
  DictionaryTree tree;
  tree.SetText("a", "x");
  EXPECT_EQ(tree.GetItemType("missing"), VariantKind::kEmpty);
  EXPECT_EQ(tree.GetText("missing"), "");
  EXPECT_EQ(tree.GetTree("missing").GetCount(), 0);
  EXPECT_EQ(tree.GetCount(), 1);
}

// Replacing b with a value of another kind keeps b first; only its value changes.
TEST(DictionaryTreeTest, ReplacedKeyKeepsItsPlace) {
  DictionaryTree tree;
  tree.SetText("b", "1");
  tree.SetText("a", "2");
  tree.SetNumber("b", 3);
  EXPECT_EQ(tree.GetKeys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(tree.GetNumber("b"), 3);
}

// SetTree stores child's dictionary, not a snapshot, so text set on child afterwards shows through
// parent. A copy of parent and a tree from GetTree reach the same entries too.
TEST(DictionaryTreeTest, StoredTreesAndCopiesShareOneDictionary) {
  DictionaryTree parent;
  DictionaryTree child;
  parent.SetTree("k", child);
  child.SetText("name", "x");
  EXPECT_EQ(parent.GetTree("k").GetText("name"), "x");

  DictionaryTree copy = parent;
  copy.SetNumber("n", 1);
  EXPECT_TRUE(parent.HasKey("n"));

  parent.GetTree("k").SetBool("flag", true);
  EXPECT_TRUE(child.GetBool("flag"));
}

// The value under t is text, so GetTree hands back a new empty tree. Writing to that tree leaves t
// as text, and a second GetTree is empty again.
TEST(DictionaryTreeTest, TreeOfAValueWithoutObjectIsNewAndStoredNowhere) {
  DictionaryTree tree;
  tree.SetText("t", "text");
  DictionaryTree detached = tree.GetTree("t");
  detached.SetText("x", "y");
  EXPECT_EQ(tree.GetItemType("t"), VariantKind::kText);
  EXPECT_EQ(tree.GetTree("t").GetCount(), 0);
}

// A renamed key keeps its old slot. A rename onto an existing key is refused, so a still exists
// after the attempt to move it onto c.
TEST(DictionaryTreeTest, RemoveAndRenameKeepTheOrderOfTheRest) {
  DictionaryTree tree;
  tree.SetNumber("a", 1);
  tree.SetNumber("b", 2);
  tree.SetNumber("c", 3);
  tree.RenameKey("b", "B");
  tree.RenameKey("a", "c");        // onto an existing key: nothing changes
  tree.RenameKey("missing", "z");  // from a missing key: nothing changes
  tree.RemoveKey("missing");
  EXPECT_EQ(tree.GetKeys(), (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(tree.GetNumber("B"), 2);
  tree.RemoveKey("a");
  EXPECT_EQ(tree.GetKeys(), (std::vector<std::string>{"B", "c"}));
  EXPECT_EQ(tree.GetNumber("c"), 3);
  tree.RemoveAllKeys();
  EXPECT_EQ(tree.GetCount(), 0);
}

// Two stored kinds differ from the setter's name: bytes become a number array and trees become a
// value array. GetBytes still returns the original bytes.
TEST(DictionaryTreeTest, TypedSettersStoreTheirKinds) {
  DictionaryTree tree;
  tree.SetText("text", "x");
  tree.SetNumber("number", 1.5);
  tree.SetBytes("bytes", Bytes{1, 2, 255});
  tree.SetBool("bool", true);
  tree.SetDate("date", platform::DateTime{2015, 2, 27, 8, 30, 0});
  tree.SetObject("object", nullptr);
  tree.SetNumberArray("numbers", {1, 2});
  tree.SetTextArray("texts", {"a"});
  tree.SetBoolArray("bools", {true});
  tree.SetDateArray("dates", {platform::DateTime{}});
  tree.SetObjectArray("objects", {nullptr});
  tree.SetTreeArray("trees", {DictionaryTree()});
  tree.SetValueArray("values", {Num(1), Txt("a")});
  tree.SetEmpty("empty");
  tree.SetValue("error", Variant::Error(3));
  tree.SetValue("null", Variant::Null());
  tree.SetValue("errors", Variant::ErrorArray({1}));
  const struct {
    const char* key;
    VariantKind kind;
  } cases[] = {
      {"text", VariantKind::kText},           {"number", VariantKind::kNumber},
      {"bytes", VariantKind::kNumberArray},   {"bool", VariantKind::kBool},
      {"date", VariantKind::kDate},           {"object", VariantKind::kObject},
      {"numbers", VariantKind::kNumberArray}, {"texts", VariantKind::kTextArray},
      {"bools", VariantKind::kBoolArray},     {"dates", VariantKind::kDateArray},
      {"objects", VariantKind::kObjectArray}, {"trees", VariantKind::kValueArray},
      {"values", VariantKind::kValueArray},   {"empty", VariantKind::kEmpty},
      {"error", VariantKind::kError},         {"null", VariantKind::kNull},
      {"errors", VariantKind::kErrorArray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(tree.HasKey(c.key));
    EXPECT_EQ(tree.GetItemType(c.key), c.kind);
  }
  EXPECT_EQ(tree.GetBytes("bytes"), (Bytes{1, 2, 255}));
}

// A count of -1 stores nothing, not even an empty array.
TEST(DictionaryTreeTest, EmptyArrayOfNElements) {
  DictionaryTree tree;
  tree.SetEmptyArray("three", 3);
  tree.SetEmptyArray("none", -1);
  EXPECT_EQ(tree.GetItemType("three"), VariantKind::kValueArray);
  const auto elements = tree.GetValueArray("three");
  ASSERT_EQ(elements.size(), 3u);
  for (const auto& e : elements) EXPECT_EQ(e.kind(), VariantKind::kEmpty);
  EXPECT_FALSE(tree.HasKey("none"));
}

// Each element converts on its own: "7" gives 7, true gives 1 and "true", and an empty element
// gives 0, "" and false. A non-array value or a missing key gives an empty vector.
TEST(DictionaryTreeTest, ArrayGettersConvertEachElement) {
  DictionaryTree tree;
  tree.SetValueArray("mixed", {Num(2.5), Txt("7"), Variant::Bool(true), Variant()});
  tree.SetText("text", "abc");
  EXPECT_EQ(tree.GetTextArray("mixed"), (std::vector<std::string>{"2.5", "7", "true", ""}));
  EXPECT_EQ(tree.GetNumberArray("mixed"), (std::vector<double>{2.5, 7, 1, 0}));
  EXPECT_EQ(tree.GetBoolArray("mixed"), (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(tree.GetValueArray("text").empty());
  EXPECT_TRUE(tree.GetNumberArray("missing").empty());
}

// GetTreeArray returns a tree sharing child's dictionary. GetChildArray gives a new empty tree
// with its own dictionary for an element that holds no object.
TEST(DictionaryTreeTest, TreeArraySharesObjectsAndGivesNewTreesForTheRest) {
  DictionaryTree tree;
  DictionaryTree child;
  tree.SetTreeArray("trees", {child});
  tree.SetValueArray("mixed", {Num(1)});
  child.SetText("x", "y");
  const auto trees = tree.GetTreeArray("trees");
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0].GetText("x"), "y");
  const auto made = tree.GetChildArray("mixed");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].GetCount(), 0);
  EXPECT_NE(made[0].GetDictionaryObject(), nullptr);
}

// Text parses as a number even with spaces around it, but "True" gives 0 as a number and true as a
// flag. A nonzero number is true and zero is false. An object converts to "", 0 and false.
TEST(DictionaryTreeTest, ValueConversions) {
  const struct {
    const char* name;
    Variant value;
    std::string text;
    double number;
    bool flag;
  } cases[] = {
      {"empty", Variant(), "", 0, false},
      {"integer", Num(5), "5", 5, true},
      {"fraction", Num(2.5), "2.5", 2.5, true},
      {"zero", Num(0), "0", 0, false},
      {"numeric_text", Txt(" 12.5 "), " 12.5 ", 12.5, true},
      {"word_true", Txt("True"), "True", 0, true},
      {"other_text", Txt("abc"), "abc", 0, false},
      {"bool", Variant::Bool(true), "true", 1, true},
      {"date", Variant::Date({2015, 2, 27, 8, 30, 0}), "2015年2月27日8时30分", 42062.354166666664,
       true},
      {"object", Tree({{"a", Num(1)}}), "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryTree tree;
    tree.SetValue("k", c.value);
    EXPECT_EQ(tree.GetText("k"), c.text);
    EXPECT_DOUBLE_EQ(tree.GetNumber("k"), c.number);
    EXPECT_EQ(tree.GetBool("k"), c.flag);
  }
  DictionaryTree tree;
  EXPECT_EQ(tree.GetDate("missing"), platform::DateTime{});
}

}  // namespace
}  // namespace amf::test
