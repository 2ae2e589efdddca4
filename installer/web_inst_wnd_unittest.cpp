// The installer window's flow on the headless host, against the development
// server on loopback.
#include "installer/web_inst_wnd_test_fixture.h"

#include <gmock/gmock.h>

#include "ui/core/image_prefetch.h"
#include "ui/platform/recording_renderer.h"

namespace installer {
namespace {

TEST_F(WebInstWndTest, FittingVariantsShowTheVersionPage) {
  WriteRequires({Variant("QIRA 标准版", "i7", 8589934591), Variant("不合适", "amd", 1),
                 Variant("QIRA 专业版", "intel", 16ull << 30)});
  Open();
  EXPECT_EQ(Page(L"tab_main"), 0);
  EXPECT_FALSE(Find(L"btn_go_step1")->IsEnabled());
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));

  const auto& options = wnd_->ModelOptions();
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0]->GetText(), L"<f 5>QIRA 标准版</f><n><y 28>需要内存 7 GB.</y>");
  EXPECT_EQ(options[1]->GetText(), L"<f 5>QIRA 专业版</f><n><y 28>需要内存 16 GB.</y>");
  EXPECT_EQ(options[0]->GetTag(), 0u);
  EXPECT_EQ(options[1]->GetTag(), 2u);
  EXPECT_TRUE(options[0]->IsEnabled());
  EXPECT_FALSE(options[1]->IsEnabled());  // equal memory is not strictly more
  EXPECT_TRUE(options[0]->IsSelected());
  EXPECT_FALSE(options[1]->IsSelected());
  EXPECT_EQ(options[0]->GetGroup(), L"opt_model");
  EXPECT_EQ(options[0]->GetParent(), Find(L"vl_models"));
  EXPECT_TRUE(Find(L"btn_go_step1")->IsEnabled());
  EXPECT_EQ(Events(), std::vector<int>{kEventWindowInit});
  EXPECT_EQ(wnd_->CloseCode(), 2);
}

// A renderer that notes the images it is asked to decode.
class NotingRenderer : public RecordingRenderer {
 public:
  std::shared_ptr<IImage> DecodeImage(std::span<const uint8_t> bytes, std::wstring_view name) override {
    decoded.emplace_back(name);
    return RecordingRenderer::DecodeImage(bytes, name);
  }
  std::vector<std::wstring> decoded;
};

// Start-up decodes FirstPaintImages ahead of the window: the first paint
// draws every one of them and decodes no other image itself, at 100 % and,
// from the 2x images, at 200 %.
class FirstPaintTest : public WebInstWndTest {
 protected:
  void FirstPaintTakesItsImagesFromThePrefetch(uint32_t dpi) {
    WriteRequires({Variant("A", "i7", 1)});
    devserver::Fault slow;
    slow.delayMs = 1000;  // the window opens on the check page, still checking
    server_->SetFault("/api/int_qira_requires", slow);
    Host().SetDpiForTesting(dpi);
    struct Restore {
      HeadlessHost& host;
      ~Restore() { host.SetDpiForTesting(96); }
    } restore{Host()};
    RecordingRenderer decoder;
    // As start-up decodes them: below 192 DPI the 2x images shrunk to the scale.
    ImagePrefetch prefetch(skin::EmbeddedPackage(), CWebInstWnd::FirstPaintImages(dpi),
                           [&decoder, dpi](std::span<const uint8_t> bytes, std::wstring_view name) {
                             auto image = decoder.DecodeImage(bytes, name);
                             const DpiScale scale(dpi);
                             if (!image || scale.IsIdentity() || dpi >= 192) return image;
                             return decoder.ShrinkImage(*image, scale.ToDevice(Size{image->Width() / 2,
                                                                                    image->Height() / 2}));
                           });
    NotingRenderer renderer;
    beforeCreate_ = [&](CWebInstWnd& wnd) {
      wnd.GetManager().SetImagePrefetch(&prefetch);
      wnd.GetManager().SetRenderer(&renderer);
    };
    Open();
    wnd_->ShowWindow(true, true);
    ASSERT_TRUE(PumpUntil([&] { return Host().PaintCount(hwnd_) > 0; }));
    EXPECT_EQ(Page(L"tab_main"), 0);
    EXPECT_EQ(Page(L"tab_check_bottom"), 0);
    EXPECT_THAT(renderer.decoded, ::testing::IsEmpty());
    EXPECT_THAT(prefetch.UntakenForTesting(), ::testing::IsEmpty());
    wnd_.reset();  // before the renderer and the prefetch go
  }
};

TEST_F(FirstPaintTest, At96Dpi) { FirstPaintTakesItsImagesFromThePrefetch(96); }
TEST_F(FirstPaintTest, At192DpiFromThe2xImages) { FirstPaintTakesItsImagesFromThePrefetch(192); }
TEST_F(FirstPaintTest, At120DpiFromThe2xImagesShrunkAhead) { FirstPaintTakesItsImagesFromThePrefetch(120); }

TEST_F(WebInstWndTest, NoFittingVariantThenRecheckSucceeds) {
  WriteRequires({Variant("A", "amd", 1)});
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 2; }));
  EXPECT_EQ(Page(L"tab_main"), 0);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNoModel}));

  // "联系我们" twice: two pages, in order, opened on the worker.
  Click(L"btn_contact");
  Click(L"btn_contact");
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> g(lock_);
    return opened_.size() == 2;
  }));
  EXPECT_EQ(opened_[0], L"http://contact/");

  WriteRequires({Variant("A", "amd", 1), Variant("B", "i7", 1)});
  devserver::Fault slow;
  slow.delayMs = 500;
  slow.remaining = 1;
  server_->SetFault("/api/int_qira_requires", slow);
  Click(L"btn_recheck2");
  // "Checking" again while the service answers, then the version page.
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  EXPECT_EQ(wnd_->ModelOptions().size(), 1u);
  EXPECT_EQ(wnd_->ModelOptions()[0]->GetTag(), 1u);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNoModel}));
}

TEST_F(WebInstWndTest, UnreachableServiceShowsTheFailedPanel) {
  Open("http://127.0.0.1:1");
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 1; }));
  EXPECT_EQ(wnd_->CheckStateForTesting().nCheckResult, check::CHECK_REQUEST_FAILED);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventCheckFailed}));
  Click(L"btn_recheck");
  ASSERT_TRUE(PumpUntil([&] { return Events().size() == 3; }));
  EXPECT_EQ(Page(L"tab_check_bottom"), 1);
  EXPECT_EQ(Events().back(), kEventCheckFailed);
}

TEST_F(WebInstWndTest, ExitQuestionAnsweredEachWay) {
  WriteRequires({Variant("A", "amd", 1)});
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 2; }));
  // The answer runs on the UI thread, inside the box's modal loop: it waits,
  // re-posting itself, until the box has the focus, then presses `key` there.
  uint32_t key = 0;
  std::function<void()> press = [&] {
    const WindowHandle focus = Host().GetFocus();
    if (focus && focus != hwnd_) Host().PostKey(focus, key);
    else wnd_->RunOnUiThread(press);
  };
  auto answer = [&](uint32_t k) {
    key = k;
    wnd_->RunOnUiThread(press);
  };
  Click(L"btn_close");
  answer(kVkReturn);  // "取消" is the default: the window stays
  ASSERT_TRUE(PumpUntil([&] { return Events().size() == 3; }));
  PumpFor(300ms);  // nothing more happens
  EXPECT_FALSE(Gone());
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNoModel, kEventCloseClicked}));
  EXPECT_TRUE(Host().IsWindowEnabled(hwnd_));

  Host().PostAltF4(hwnd_);  // the system close asks too, without 900002
  answer(kVkEscape);        // Escape: the box's close, so the window closes
  ASSERT_TRUE(PumpUntil([&] { return Gone() && quit_; }));
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNoModel, kEventCloseClicked,
                                        kEventWindowDestroyed}));
}

TEST_F(WebInstWndTest, LaunchPanelClosesWithoutAsking) {
  WriteRequires({Variant("A", "i7", 1)});
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  // Only the launch panel of the progress page closes without the question.
  struct Case {
    int page, panel, code;
  };
  for (const Case c : {Case{1, 2, 2}, Case{2, 2, 2}, Case{3, 0, 2}, Case{3, 1, 2}, Case{3, 2, 1}}) {
    SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_bottom"))->SelectPage(c.panel);
    SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_main"))->SelectPage(c.page);
    EXPECT_EQ(wnd_->CloseCode(), c.code) << c.page << "/" << c.panel;
  }
  Click(L"btn_close");
  ASSERT_TRUE(PumpUntil([&] { return Gone() && quit_; }));
  EXPECT_EQ(Events().back(), kEventWindowDestroyed);
}

// The destroy raises the cancel flag first: the check's GET ends at once, the
// worker is joined and the check's result is dropped.
TEST_F(WebInstWndTest, DestroyEndsTheRunningCheckAndDropsItsResult) {
  WriteRequires({Variant("A", "i7", 1)});
  devserver::Fault slow;
  slow.delayMs = 5000;
  server_->SetFault("/api/int_qira_requires", slow);
  Open();
  ASSERT_TRUE(PumpUntil([&] { return RequirementsRequests() == 1; }));  // the check waits for the service
  const auto t0 = std::chrono::steady_clock::now();
  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);  // did not wait for the service
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventWindowDestroyed}));
  EXPECT_TRUE(static_cast<RecordingReporter&>(wnd_->Reporter()).Stopped());

  bool ran = false;
  wnd_->RunOnUiThread([&] { ran = true; });  // after destruction: never runs
  PumpFor(300ms);
  EXPECT_FALSE(ran);
}

TEST_F(WebInstWndTest, EscapeAndEnterDoNothingInTheMainWindow) {
  WriteRequires({Variant("A", "amd", 1)});
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 2; }));
  Host().PostKey(hwnd_, kVkEscape);
  Host().PostKey(hwnd_, kVkReturn);
  PumpFor(300ms);
  EXPECT_FALSE(Gone());
  EXPECT_EQ(Events().size(), 2u);
}

}  // namespace
}  // namespace installer
