#include "plovis/ui/editor/PlovisEditor.h"

#include "plovis/core/PlovisProcessor.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/NoiseTexture.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SettingsFile.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/widgets/HelpText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plovis
{
namespace
{
constexpr int noiseSize = 128;
constexpr int footerRefreshHz = 4;
const juce::String softwareRenderer { "Software Renderer" };

/** When the editor gains the keyboard focus, no child takes it by default. */
class NoDefaultFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};

/** Every open editor: the palettes are process-wide, so a skin change reaches all of them. */
std::vector<PlovisEditor*>& liveEditors()
{
    static std::vector<PlovisEditor*> editors;
    return editors;
}

/** A scale fit to open a window at: a damaged value gives 1, anything else the allowed range. */
double usableScale (double scale)
{
    if (! std::isfinite (scale) || scale <= 0.0)
        return 1.0;
    return juce::jlimit ((double) PlovisEditor::minimumScale, (double) PlovisEditor::maximumScale, scale);
}

void pinRenderingLibraries()
{
    // Windows unloads the Direct2D and DirectWrite libraries with the last window that uses them,
    // which crashes hosts that reopen the editor; elsewhere there is nothing to pin.
    static bool pinned = false;
    if (pinned)
        return;
    pinned = true;

#if JUCE_WINDOWS
    juce::DynamicLibrary kernel;
    if (! kernel.open ("kernel32.dll"))
        return;

    using GetModuleHandleExW = int (__stdcall*) (unsigned long, const wchar_t*, void**);
    if (auto* get = reinterpret_cast<GetModuleHandleExW> (kernel.getFunction ("GetModuleHandleExW")))
    {
        constexpr unsigned long pinFlag = 1;
        for (auto* name : { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll", L"dwrite.dll" })
        {
            void* module = nullptr;
            get (pinFlag, name, &module);
        }
    }
    kernel.close();
#endif
}

/** Lays a component out at bounds, also when they did not change: its layout may depend on the
    skin, which can change under unchanged bounds. */
void placeAndLayOut (juce::Component& component, juce::Rectangle<int> bounds)
{
    if (component.getBounds() == bounds)
        component.resized();
    else
        component.setBounds (bounds);
}
} // namespace

//==============================================================================
PlovisEditor::Content::Content()
    : noiseTexture (makeNoiseTexture (noiseSize))
{
    setOpaque (true);
}

void PlovisEditor::Content::resized()
{
    if (onLayout)
        onLayout (getLocalBounds());
}

void PlovisEditor::Content::paint (juce::Graphics& g)
{
    const auto& palette = getPalette();

    if (palette.isSkin (Skin::sarik))
        g.fillAll (sarik::black);
    else if (palette.isSkin (Skin::studio))
        paintStudio (g);
    else
        paintInstrument (g);
}

void PlovisEditor::Content::paintStudio (juce::Graphics& g)
{
    const auto& p = getPalette();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Colour clear { 0x00000000 };

    g.setGradientFill ({ p.window, 0.0f, 0.0f, p.base, 0.0f, h, false });
    g.fillAll();
    g.setGradientFill (
        { p.accent.primary.withAlpha (0.1f), 0.18f * w, 0.05f * h, clear, 0.18f * w, 0.75f * h, true });
    g.fillAll();
    g.setGradientFill (
        { p.accent.secondary.withAlpha (0.06f), 0.9f * w, h, clear, 0.9f * w, 0.35f * h, true });
    g.fillAll();
    g.setTiledImageFill (noiseTexture, 0, 0, 1.0f);
    g.fillAll();
}

void PlovisEditor::Content::paintInstrument (juce::Graphics& g)
{
    const auto& p = getPalette();
    const auto f = frameBounds;

    g.fillAll (p.frame);
    if (f.getWidth() <= 0.0f || f.getHeight() <= 0.0f)
        return;

    constexpr float corner = 14.0f;
    g.setColour (juce::Colours::black.withAlpha (0.1f));
    g.fillRoundedRectangle (f.getX() - 2.0f, f.getY() + 10.0f, f.getWidth() + 4.0f, f.getHeight(), corner);
    g.setColour (p.base);
    g.fillRoundedRectangle (f.translated (0.0f, 6.0f), corner);
    g.setColour (p.well);
    g.fillRoundedRectangle (f, corner);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRect (f.getX() + 14.0f, f.getY() + 1.0f, juce::jmax (0.0f, f.getWidth() - 28.0f), 1.0f);

    constexpr float dot = 2.4f;
    g.setColour (p.textFaint);
    const auto r = f.getRight();
    const auto b = f.getBottom();
    for (auto centre : { juce::Point<float> { r - 9.0f, b - 9.0f },
                         juce::Point<float> { r - 14.0f, b - 9.0f },
                         juce::Point<float> { r - 9.0f, b - 14.0f } })
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (centre));
}

//==============================================================================
void PlovisEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds,
                                             const juce::Rectangle<int>& previousBounds,
                                             const juce::Rectangle<int>& limits,
                                             bool isStretchingTop,
                                             bool isStretchingLeft,
                                             bool isStretchingBottom,
                                             bool isStretchingRight)
{
    if (useFixedAspect && useFixedAspect())
    {
        ComponentBoundsConstrainer::checkBounds (bounds,
                                                 previousBounds,
                                                 limits,
                                                 isStretchingTop,
                                                 isStretchingLeft,
                                                 isStretchingBottom,
                                                 isStretchingRight);
        return;
    }

    const auto aspect = getFixedAspectRatio();
    setFixedAspectRatio (0.0);
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, false, false, false, false);
    setFixedAspectRatio (aspect);
}

//==============================================================================
PlovisEditor::PlovisEditor (PlovisProcessor& productProcessor,
                            const juce::String& productName,
                            Accent productAccent,
                            int width,
                            int height)
    : juce::AudioProcessorEditor (productProcessor)
    , surface (surfaceInForce (productProcessor))
    , baseWidth (width)
    , baseHeight (height)
    , accent (productAccent)
    , sharedLookAndFeel (LookAndFeel::getShared())
    , header (surface, productName)
    , footer (content)
    , bypassChip ("Bypass", surface.getBypassParameter(), &surface.getUndoManager())
    , deltaChip ("Delta", nullptr, nullptr)
    , matchChip ("Match", nullptr, nullptr)
    , footerRefresh ([this] { refreshFooter(); })
    , resizeWatch ([this] { checkAspect(); })
    , hostSizeNudge ([this] { nudgeHostSize(); })
{
    pinRenderingLibraries();
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    applySkinInForce();
    setLookAndFeel (sharedLookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (sharedLookAndFeel.get());
    liveEditors().push_back (this);

    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);

    wireChips();
    footerRefresh.startTimerHz (footerRefreshHz);

    header.onInterfaceScale = [this] (float s) { setInterfaceScale (s); };
    header.onSkinChosen = [this] (Skin s) { setSkin (s); };
    content.onLayout = [this] (juce::Rectangle<int> bounds) { layoutContent (bounds); };
    shownFinish = sarik::getFinish (surface.getInstanceState());
    surface.addRestoreListener (this);
}

PlovisEditor::~PlovisEditor()
{
    surface.removeRestoreListener (this);
    setLookAndFeel (nullptr);

    auto& editors = liveEditors();
    editors.erase (std::remove (editors.begin(), editors.end(), this), editors.end());
    if (editors.empty())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    hostSizeNudge.stopTimer();
    resizeWatch.stopTimer();
    footerRefresh.stopTimer();

    // Closed before its settled size was painted: the images of the sizes it went through can no
    // longer be told from those of the last one, so all that no other editor shows goes.
    if (liveResize || dropUnusedAfterPaint)
        SharedImageCache::getInstance()->dropUnused();
}

// An editor opens on the state in force: one a host restored on another thread a moment ago is put
// in place first, so that the window opens at its scale and in its finish.
EditorSurface PlovisEditor::surfaceInForce (PlovisProcessor& processor)
{
    auto surface = processor.getEditorSurface();
    surface.takeWaitingRestore();
    return surface;
}

int PlovisEditor::getLiveEditorCount() { return (int) liveEditors().size(); }

void PlovisEditor::wireChips()
{
    bypassChip.setIcon (icons::power());
    bypassChip.setWarning (true);
    setHelp (bypassChip, "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    bypassChip.onAltClick = [this]
    {
        surface.toggleMatchedBypass();
        refreshFooter();
    };

    setHelp (deltaChip, "Delta: listen to what the effect adds or removes (wet minus dry)");
    deltaChip.onToggle = [this] (bool on) { surface.setDelta (on); };

    setHelp (matchChip, "Match: level the effect to the input's loudness for a fair bypass A/B");
    matchChip.onToggle = [this] (bool on)
    {
        surface.setMatchByHand (on);
        refreshFooter();
    };

    // The lamps of a flag that is already on glide in as the editor opens.
    deltaChip.setOn (surface.isDeltaOn());
    matchChip.setOn (surface.isMatchOn());

    footer.addItem (&bypassChip, 96);
    footer.addItem (&deltaChip, 84);
    footer.addItem (&matchChip, 104);
}

void PlovisEditor::finishSetup()
{
    setOpaque (true);

    constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    constrainer.setSizeLimits (juce::roundToInt (minimumScale * (float) baseWidth),
                               juce::roundToInt (minimumScale * (float) baseHeight),
                               3 * baseWidth,
                               3 * baseHeight);
    constrainer.useFixedAspect = [this]
    { return resizableCorner != nullptr && resizableCorner->isMouseButtonDown (false); };
    setConstrainer (&constrainer);
    setResizable (true, true);

    content.setSize (baseWidth, baseHeight);
    setSizeForScale (surface.getUiScale());
    settledWidth = getWidth();
    settledHeight = getHeight();
}

void PlovisEditor::setSizeForScale (double scale)
{
    const auto s = usableScale (scale);
    setSize (juce::roundToInt (baseWidth * s), juce::roundToInt (baseHeight * s));
}

void PlovisEditor::setInterfaceScale (float scale)
{
    // A window already at that size hears of no resize: the state is told here all the same.
    setSizeForScale (scale);
    keepShownScale();
}

double PlovisEditor::getShownScale() const
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    return w > 0.0 && h > 0.0 ? juce::jmin (h / baseHeight, w / baseWidth) : 0.0;
}

void PlovisEditor::keepShownScale()
{
    if (const auto s = getShownScale(); s > 0.0)
        surface.setUiScale ((float) s);
}

//==============================================================================
void PlovisEditor::applySkinInForce()
{
    auto accentCopy = accent;
    applySkin (readEffectiveSkin(), accentCopy);
    sharedLookAndFeel->applyColours();
}

void PlovisEditor::setSkin (Skin skin)
{
    writeSkinChoice (skin);
    applySkinInForce();

    for (auto* editor : liveEditors())
        editor->relayOutAndRepaint();
}

void PlovisEditor::relayOutAndRepaint()
{
    // The framed panel exists only in the instrument skin, so the skin moves header and footer.
    content.resized();
    sendLookAndFeelChange();
    content.repaint();
    repaint();
}

void PlovisEditor::layoutContent (juce::Rectangle<int> bounds)
{
    auto area = bounds;
    content.frameBounds = {};

    if (getPalette().isSkin (Skin::instrument))
    {
        const auto frameHeight = juce::jmax (0, juce::jmax (0, bounds.getHeight() - 20) - 6);
        const juce::Rectangle<int> frame {
            bounds.getX() + 12, bounds.getY() + 10, juce::jmax (0, bounds.getWidth() - 24), frameHeight
        };
        content.frameBounds = frame.toFloat();
        area = { frame.getX() + 14,
                 frame.getY() + 4,
                 juce::jmax (0, frame.getWidth() - 28),
                 juce::jmax (0, frame.getHeight() - 8) };
    }

    placeAndLayOut (header, area.removeFromTop (juce::jmin (area.getHeight(), headerHeight)));
    placeAndLayOut (footer, area.removeFromBottom (juce::jmin (area.getHeight(), footerHeight)));
    bodyBounds = area;
    layoutBody (area);
}

//==============================================================================
void PlovisEditor::refreshFooter()
{
    const auto m = surface.isMatchOn();
    if (m != matchChip.isOn())
        matchChip.setOn (m);

    matchChip.setLabel (FooterBar::matchLabel (m, surface.getMatchGainDb()));
}

//==============================================================================
void PlovisEditor::paint (juce::Graphics& g)
{
    const auto& palette = getPalette();
    g.fillAll (palette.isSkin (Skin::sarik) ? sarik::black : palette.frame);
}

void PlovisEditor::paintOverChildren (juce::Graphics&)
{
    if (! dropUnusedAfterPaint)
        return;

    dropUnusedAfterPaint = false;
    SharedImageCache::getInstance()->dropUnused();
}

void PlovisEditor::resized()
{
    // A host may pass through an empty size on its way elsewhere: a zero scale would make the
    // Content's transform singular and be saved as the instance's interface scale.
    const auto s = getShownScale();
    if (s <= 0.0)
        return;

    // Centred on whole pixels. Where the scaled size passes the window's only by rounding (902
    // px at 1.1 gives 902.0000000000001), the Content starts at 0, not a pixel left of it: its
    // repaints would never reach the window's last column.
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    const auto margin = [] (double room) { return (float) std::floor (juce::jmax (0.0, room) * 0.5); };
    content.setTransform (juce::AffineTransform::scale ((float) s).translated (margin (w - s * baseWidth),
                                                                               margin (h - s * baseHeight)));
    surface.setUiScale ((float) s);

    if (cachedRenderScale > 0.0f)
    {
        beginLiveResize();
        resizeWatch.startTimer (resizeWatchMs);
    }
}

void PlovisEditor::beginLiveResize()
{
    if (liveResize)
        return;

    liveResize = true;

    // Only Windows offers another engine; where the software renderer is all there is, this finds
    // it already in use and leaves the peer alone.
    if (auto* peer = getPeer())
    {
        const auto software = peer->getAvailableRenderingEngines().indexOf (softwareRenderer);
        const auto current = peer->getCurrentRenderingEngine();
        if (software >= 0 && software != current)
        {
            savedRenderingEngine = current;
            peer->setCurrentRenderingEngine (software);
        }
    }
}

void PlovisEditor::endLiveResize()
{
    liveResize = false;
    if (auto* peer = getPeer(); peer != nullptr && savedRenderingEngine >= 0)
        peer->setCurrentRenderingEngine (savedRenderingEngine);
    savedRenderingEngine = -1;

    // Every intermediate size left device copies that nothing shows any more: let them go now,
    // and the layers kept at the scale the resize began with once the settled size has painted
    // its own. What the last size shows stays, so reopening at it still renders nothing.
    SharedImageCache::getInstance()->dropUnused();
    dropUnusedAfterPaint = true;
    content.repaint();
}

void PlovisEditor::checkAspect()
{
    resizeWatch.stopTimer();
    // The buttons as the editor's own mouse events left them: asking the X server for them would
    // read its connection outside JUCE's handler (input then waits in Xlib's queue) and overwrite
    // JUCE's record with a state its queued events have not reached yet.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        resizeWatch.startTimer (resizeWatchMs);
        return;
    }

    if (syncToParentPending)
    {
        syncToParentPending = false;
        if (auto* parent = getParentComponent(); parent != nullptr && getBounds() != parent->getLocalBounds())
            setBounds (parent->getLocalBounds());
    }

    const auto w = getWidth();
    const auto h = getHeight();
    const auto baseAspect = (double) baseWidth / (double) baseHeight;
    const juce::Point<int> size { w, h };

    if (h > 0 && std::abs (((double) w / (double) h) / baseAspect - 1.0) >= aspectTolerance
        && size != lastAspectRequest)
    {
        lastAspectRequest = size;
        const auto dw = settledWidth > 0 ? std::abs ((double) w / settledWidth - 1.0) : 1.0;
        const auto dh = settledHeight > 0 ? std::abs ((double) h / settledHeight - 1.0) : 0.0;
        const auto scale = dw >= dh ? (double) w / baseWidth : (double) h / baseHeight;
        setSizeForScale (scale);
        syncToParentPending = true;
        return;
    }

    settledWidth = w;
    settledHeight = h;
    endLiveResize();
}

void PlovisEditor::parentSizeChanged() { hostSizeNudge.startTimer (hostNudgeMs); }

void PlovisEditor::nudgeHostSize()
{
    hostSizeNudge.stopTimer();
    auto* parent = getParentComponent();
    if (parent == nullptr || liveResize)
        return;

    if (std::abs (parent->getWidth() - getWidth()) <= 2 && std::abs (parent->getHeight() - getHeight()) <= 2)
        return;

    const juce::Point<int> parentSize { parent->getWidth(), parent->getHeight() };
    if (parentSize == lastNudgedParentSize)
        return;
    lastNudgedParentSize = parentSize;

    // Two size changes report the editor's own size to the host again.
    const auto w = getWidth();
    const auto h = getHeight();
    setSize (w, h + 1);
    setSize (w, h);
}

//==============================================================================
void PlovisEditor::stateRestored()
{
    showFinishInForce();
    keepShownScale();
}

void PlovisEditor::showFinishInForce()
{
    // Plates, wells and their device copies are keyed by the finish they show, so one repaint of
    // the whole window draws them all in the new one. A panel repainted alone would leave the
    // rest of the window in the old finish; an unchanged finish repaints nothing.
    const auto finish = sarik::getFinish (surface.getInstanceState());
    if (finish == shownFinish)
        return;

    shownFinish = finish;
    repaint();
}

std::unique_ptr<juce::ComponentTraverser> PlovisEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<NoDefaultFocusTraverser>();
}
} // namespace plovis
