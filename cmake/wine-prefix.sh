# Sourced by the scripts that run Windows executables under Wine (the cross build's tests and
# scripts/run-windows.sh): one way to make a Wine prefix, so that what a person sees is what the tests see.
#   wine_prefix_ready <prefix> <log>
# exports WINEPREFIX and the settings, and makes the prefix once (under a lock, so that parallel callers
# wait for it): a fresh prefix, with the splash's caption face "Microsoft YaHei" (and its Chinese name)
# replaced by WenQuanYi Micro Hei, which draws the caption's Chinese characters; Wine has no font of that
# name of its own.
wine_prefix_ready() {
    local prefix=$1 log=$2
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.skinui-ready" ]; then
        rm -rf "$prefix"
        wineboot -i >>"$log" 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f \
            >>"$log" 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '微软雅黑' /d 'WenQuanYi Micro Hei' /f \
            >>"$log" 2>&1 </dev/null
        wineserver -w >>"$log" 2>&1 </dev/null
        touch "$prefix/.skinui-ready"
    fi
    flock -u 9
    exec 9>&-
}
