/*
 * Checks that QR codes in camera frames reach a delegate through a capture session. Tests feed
 * pictures to the capture device as if a camera had seen them; a running session with an input
 * looks for codes and passes them to its metadata output, which tells the delegate on the main run
 * loop. Each feed is therefore followed by a runOnce() before the result is read. Authorization
 * and the presence of cameras are shared device state, set before a session is built.
 */
#include "kit/media/CaptureSession.h"

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/QrReader.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "tests/support/FoundationFixture.h"
#include "kit/testing/QrPicture.h"

namespace kit {
namespace {

class CaptureSessionTest : public testsupport::FoundationTest {};

// Keeps one entry per delivery, so the outer size counts callbacks and each inner list holds the
// codes reported together.
struct HeardCodes : CaptureMetadataOutputDelegate {
    std::vector<std::vector<MetadataObject>> heard;
    void captureOutputDidOutputMetadataObjects(const std::vector<MetadataObject>& objects) override {
        heard.push_back(objects);
    }
};

// A session wired up and ready to start: delegate, input and output are joined in the constructor.
// The result of addInput() is not kept; a test that expects a refusal asks hasInput() instead.
struct Camera {
    std::shared_ptr<CaptureSession> session = CaptureSession::make();
    std::shared_ptr<CaptureMetadataOutput> output = std::make_shared<CaptureMetadataOutput>();
    std::shared_ptr<HeardCodes> ear = std::make_shared<HeardCodes>();
    Camera() {
        output->setDelegate(ear);
        session->addInput();
        session->addOutput(output);
        // The second type is one the output does not support. It is dropped without harming the
        // first, as the next test checks.
        output->setMetadataObjectTypes({QrReader::kQR, "com.example.unknown"});
    }
};

TEST_F(CaptureSessionTest, ARunningSessionReportsTheCodeOnTheRunLoopAndAStoppedOneNothing) {
    Camera camera;
    EXPECT_EQ(camera.output->metadataObjectTypes(), std::vector<std::string>{QrReader::kQR});
    auto frame = kit::testing::qrPicture("t-1", 6, 375, 667, 60, 150);

    // A frame that comes before the session starts is lost, not saved up: after the start, exactly
    // one delivery is counted below.
    CaptureDevice::feedFrame(frame);
    RunLoop::main().runOnce(0);
    EXPECT_TRUE(camera.ear->heard.empty()) << "not running yet";

    camera.session->startRunning();
    CaptureDevice::feedFrame(frame);
    // Feeding a frame only queues the delivery. A delegate called straight from feedFrame() would
    // already have an entry here.
    EXPECT_TRUE(camera.ear->heard.empty()) << "heard later, on the run loop";
    RunLoop::main().runOnce(0);
    ASSERT_EQ(camera.ear->heard.size(), 1u);
    EXPECT_EQ(camera.ear->heard[0].at(0).stringValue, "t-1");

    camera.session->stopRunning();
    CaptureDevice::feedFrame(frame);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(camera.ear->heard.size(), 1u);
}

TEST_F(CaptureSessionTest, TheRegionOfInterestIsInTheCamerasTurnedCoordinates) {
    Camera camera;
    camera.session->startRunning();
    // Code in the lower half of a portrait frame.
    auto frame = kit::testing::qrPicture("low", 5, 375, 667, 80, 400);
    // (y, x, height, width): the upper half of the picture.
    camera.output->rectOfInterest = Rect{0, 0, 0.5, 1};
    CaptureDevice::feedFrame(frame);
    RunLoop::main().runOnce(0);
    EXPECT_TRUE(camera.ear->heard.empty());
    // The lower half.
    camera.output->rectOfInterest = Rect{0.5, 0, 0.5, 1};
    CaptureDevice::feedFrame(frame);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(camera.ear->heard.size(), 1u);
}

TEST_F(CaptureSessionTest, WithoutPermissionOrCameraThereIsNoInputAndNothingIsSeen) {
    for (auto status : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted, AuthorizationStatus::NotDetermined}) {
        CaptureDevice::setAuthorizationStatus(status);
        // Built inside the loop, because the input is added in the constructor and so depends on
        // the authorization set just before.
        Camera camera;
        EXPECT_FALSE(camera.session->hasInput());
        // Starting without an input is allowed; the session just sees nothing.
        camera.session->startRunning();
        CaptureDevice::feedFrame(kit::testing::qrPicture("x"));
        RunLoop::main().runOnce(0);
        EXPECT_TRUE(camera.ear->heard.empty());
    }
    // Permission is given back first, so the refusal below can come only from the missing cameras.
    CaptureDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    CaptureDevice::setAvailable(CaptureDevice::Position::Rear, false);
    CaptureDevice::setAvailable(CaptureDevice::Position::Front, false);
    EXPECT_FALSE(CaptureSession::make()->addInput());
}

TEST_F(CaptureSessionTest, AskingAnUndeterminedPermissionGivesTheWorldsAnswerOnce) {
    CaptureDevice::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    // Sets the answer that the next permission question will get.
    CaptureDevice::setAnswerToRequest(false);
    std::vector<bool> answers;
    CaptureDevice::requestAccess([&](bool granted) { answers.push_back(granted); });
    RunLoop::main().runOnce(0);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The answer is kept as the new status, which is why a later request no longer asks.
    EXPECT_EQ(CaptureDevice::authorizationStatus(), AuthorizationStatus::Denied);
    // The answer would now be yes, but the status is already settled as Denied, so the second
    // request still reports false.
    CaptureDevice::setAnswerToRequest(true);
    CaptureDevice::requestAccess([&](bool granted) { answers.push_back(granted); });
    RunLoop::main().runOnce(0);
    EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "a refusal stands";
}

TEST_F(CaptureSessionTest, FramesFromFiles) {
    Camera camera;
    camera.session->startRunning();
    const std::string path = Sandbox::documents() + "/frame.png";
    ASSERT_TRUE(file::writeAtomically(path, *ImageCodec::encodePng(*kit::testing::qrPicture("from file"))));
    EXPECT_TRUE(CaptureDevice::feedFrameFile(path));
    EXPECT_FALSE(CaptureDevice::feedFrameFile(Sandbox::documents() + "/missing.png"));
    // Overwrites the same path after the good frame was fed. That frame is still delivered below,
    // so the picture was read when it was fed and does not need the file any more.
    ASSERT_TRUE(file::writeAtomically(path, "not a picture"));
    EXPECT_FALSE(CaptureDevice::feedFrameFile(path));
    RunLoop::main().runOnce(0);
    // Three files were fed before the loop ran, but only the readable one counts: a missing or
    // unreadable file returns false and delivers nothing.
    ASSERT_EQ(camera.ear->heard.size(), 1u);
    EXPECT_EQ(camera.ear->heard[0][0].stringValue, "from file");
}

}  // namespace
}  // namespace kit
