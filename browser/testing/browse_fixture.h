// Test support: the fixture of the browser's suites. A test shows a file in
// a BrowseTestWindow and runs keys on it; a suite derives from it and adds
// its hooks and helpers.
//
//   TEST_F(MySuite, Paging) {
//     Show(Lines(100));                  // 28 screen rows: 25 text rows
//     EXPECT_EQ(Run({KeyPgDn}), CmdQuit);
//     EXPECT_EQ(B().TopLine(), 26);
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "browser/testing/browse_test_window.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/testing/test_source.h"

class BrowseFixture : public ::testing::Test {
 public:  // suites' case tables act on the fixture too
  // Writes data to the file "f" of the test's directory (path_) and shows
  // it in a new window (the old one closed first) of screenRows rows, with
  // `pages` cache pages, colour or monochrome, of the inner width.
  void Show(const std::string& data, int screenRows = 28, int pages = 8, bool colour = true,
            int width = 78) {
    w_.reset();
    path_ = dir_.Write("f", data);
    ShowFile(path_, screenRows, pages, colour, width);
  }
  // Shows a file that is there, in a new window as Show makes it.
  void ShowFile(const std::string& path, int screenRows = 28, int pages = 8, bool colour = true,
                int width = 78) {
    w_.reset();
    w_ = std::make_unique<BrowseTestWindow>(screenRows, pages, colour, width);
    ASSERT_TRUE(w_->Created());
    ASSERT_TRUE(w_->Open(path));
  }
  // Shows data through a source the test steers (test_source.h), in a new
  // window as Show makes it; the source is the browser's, alive while the
  // window is.
  TestSource* ShowSource(const std::string& data, int screenRows = 28, int pages = 8) {
    w_.reset();
    w_ = std::make_unique<BrowseTestWindow>(screenRows, pages);
    auto owned = std::make_unique<TestSource>(data, "source");
    TestSource* source = owned.get();
    EXPECT_TRUE(w_->Created());
    EXPECT_TRUE(w_->OpenSource(std::move(owned)));
    return source;
  }
  // Queues the keys and Esc and runs the command loop; the ending command.
  CommandCode Run(std::initializer_list<KeyCode> keys) { return w_->Run(keys); }
  Browser& B() { return w_->B(); }
  VirtualScreen& Screen() { return w_->Screen(); }

  TempDir dir_;
  std::string path_;
  std::unique_ptr<BrowseTestWindow> w_;
};
