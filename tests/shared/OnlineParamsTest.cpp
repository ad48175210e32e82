// Online parameters over the bridge: the request, its replies, and repeated requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Messages.h"
#include "SharedTestSupport.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/Scene.h"

namespace {

class OnlineParams : public shared_test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    engine::Bridge& bridge = engine::Bridge::instance();
    bridge.reset();
    bridge.attachToStage();
    bridge.setSink([this](const std::string& text) { sent.push_back(text); });
    scene = engine::Scene::create();
    stage.run(scene);
  }
  void TearDown() override {
    // Leave the service as a later test expects to find it: no request outstanding, no parent.
    helper->receiveOnlinParams(nullptr, nullptr);
    engine::Bridge::instance().reset();
  }
  void reply(const std::string& json) {
    engine::Bridge::instance().receive(json);
    stage.step(3);
  }
  size_t helpersIn(engine::Node* node) {
    size_t n = 0;
    for (engine::Node* c : node->getChildren()) n += c == helper ? 1 : 0;
    return n;
  }
  std::vector<std::string> sent;
  engine::Scene* scene = nullptr;
};

TEST_F(OnlineParams, RequestWaitsInTheRunningSceneForTheReply) {
  helper->updateOnlinParams();
  EXPECT_EQ(helper->getParent(), scene);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], R"({"calling_method_name":"getOnlineParams"})");
  EXPECT_EQ(engine::Bridge::instance().registrationCount(), 1u);

  reply(R"({"calling_method_name":"receiveOnlinParams",)"
        R"("calling_method_params":{"showShopOptions":"1","level":5,"on":true}})");
  const engine::ValueMap* params = helper->getonlineParams();
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->size(), 3u);
  EXPECT_EQ(params->at("showShopOptions").asString(), "1");
  EXPECT_EQ(params->at("level").asString(), "5");
  EXPECT_EQ(params->at("on").asString(), "1");
  EXPECT_EQ(helper->getParent(), nullptr);
  EXPECT_EQ(engine::Bridge::instance().registrationCount(), 0u);

  // A second reply finds no handler and changes nothing.
  reply(R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"x":"2"}})");
  ASSERT_NE(helper->getonlineParams(), nullptr);
  EXPECT_EQ(helper->getonlineParams()->count("x"), 0u);
  EXPECT_EQ(helper->getonlineParams()->at("showShopOptions").asString(), "1");
}

TEST_F(OnlineParams, AReplyWithoutParametersStoresAnEmptyDictionary) {
  helper->setonlineParams({{"old", engine::Value("1")}});
  helper->updateOnlinParams();
  reply(R"({"calling_method_name":"receiveOnlinParams"})");
  ASSERT_NE(helper->getonlineParams(), nullptr);
  EXPECT_TRUE(helper->getonlineParams()->empty());
}

TEST_F(OnlineParams, RepeatedRequestsKeepOneRegistrationAndFollowTheRunningScene) {
  helper->updateOnlinParams();
  helper->updateOnlinParams();
  EXPECT_EQ(engine::Bridge::instance().registrationCount(), 1u);
  EXPECT_EQ(helpersIn(scene), 1u);

  // The scene is replaced before the answer: the next request moves the service along.
  engine::Scene* next = engine::Scene::create();
  engine::Stage::instance().replaceScene(next);
  stage.step(2);
  ASSERT_EQ(stage.scene(), next);
  helper->updateOnlinParams();
  EXPECT_EQ(helper->getParent(), next);
  EXPECT_EQ(engine::Bridge::instance().registrationCount(), 1u);
  EXPECT_EQ(sent.size(), 3u);

  reply(R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"k":"v"}})");
  ASSERT_NE(helper->getonlineParams(), nullptr);
  EXPECT_EQ(helper->getonlineParams()->at("k").asString(), "v");
  EXPECT_EQ(helper->getParent(), nullptr);

  // After the reply a new request registers again.
  helper->updateOnlinParams();
  EXPECT_EQ(engine::Bridge::instance().registrationCount(), 1u);
}

TEST_F(OnlineParams, AReplyWaitsWhileTheServiceIsOffStage) {
  helper->updateOnlinParams();
  engine::Scene* next = engine::Scene::create();
  engine::Stage::instance().replaceScene(next);
  stage.step(2);
  helper->setonlineParams({{"before", engine::Value("1")}});
  reply(R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"k":"v"}})");
  // The old scene left the stage with the service in it: nothing is handled yet.
  EXPECT_EQ(helper->getonlineParams()->count("k"), 0u);
  helper->updateOnlinParams();  // back on the running scene
  stage.step(3);
  EXPECT_EQ(helper->getonlineParams()->count("k"), 1u);
}

TEST_F(OnlineParams, ARegistrationDroppedByAnotherOwnerOfTheGroupIsMadeAgain) {
  // Other code shares the group: a scene registered first under the same reply name and removes
  // the whole group when it handles the reply; or the bridge forgets every registration.
  struct Case {
    const char* what;
    bool otherRegistersFirst;
    bool bridgeForgets;
  };
  const Case cases[] = {
      {"another handler of the group takes the reply and removes the group", true, false},
      {"the bridge forgets its registrations", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Bridge& bridge = engine::Bridge::instance();
    bridge.reset();
    bridge.attachToStage();
    bridge.setSink([this](const std::string& text) { sent.push_back(text); });
    helper->setonlineParams({});
    int otherReplies = 0;
    engine::Node* other = engine::Node::create();
    scene->addChild(other);
    if (c.otherRegistersFirst) {
      bridge.addHandler(Replies::kReceiveOnlinParams, ReplyGroups::kQMHelperSelectors, other,
                        [&otherReplies](engine::Node*, const engine::ValueMap*) {
                          ++otherReplies;
                          engine::Bridge::instance().removeGroup(ReplyGroups::kQMHelperSelectors);
                        });
    }
    helper->updateOnlinParams();
    if (c.otherRegistersFirst) {
      reply(
          R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"k":"first"}})");
      EXPECT_EQ(otherReplies, 1);
      EXPECT_EQ(helper->getonlineParams()->count("k"), 0u);  // the first registration won
    } else {
      bridge.reset();
      bridge.attachToStage();
    }
    ASSERT_EQ(bridge.registrationCount(), 0u);

    // The next request registers again and its reply reaches the service.
    helper->updateOnlinParams();
    EXPECT_EQ(bridge.registrationCount(), 1u);
    EXPECT_EQ(helper->getParent(), scene);
    reply(R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"k":"second"}})");
    ASSERT_NE(helper->getonlineParams(), nullptr);
    ASSERT_EQ(helper->getonlineParams()->count("k"), 1u);
    EXPECT_EQ(helper->getonlineParams()->at("k").asString(), "second");
    EXPECT_EQ(helper->getParent(), nullptr);
    other->removeFromParent();
  }
}

}  // namespace
