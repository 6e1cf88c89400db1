#!/usr/bin/env python3
"""Draws the program icon, a card drawer with zipped cards, on a 32 x 32 grid
in the 16 standard VGA colours, and writes every image of it from that one
grid: the XPM built into the program (arklist/window/program_icon.xpm), the
16-colour icon file placed beside the program (arklist/help/Arklist.ico),
and the desktop theme's icons: a scalable SVG (desktop/icons/arklist.svg)
and PNGs of 16 to 256 pixels (desktop/icons/arklist-N.png).

Run from the repository root: python3 arklist/help/make_icon.py"""
import struct, zlib
W=H=32
pal = {
 '.':None, 'k':'#000000','r':'#800000','g':'#008000','o':'#808000','n':'#000080','p':'#800080',
 't':'#008080','s':'#C0C0C0','d':'#808080','R':'#FF0000','G':'#00FF00','y':'#FFFF00','b':'#0000FF',
 'm':'#FF00FF','c':'#00FFFF','w':'#FFFFFF'}
g=[['.']*W for _ in range(H)]
def rect(x0,y0,x1,y1,c):
    for y in range(y0,y1+1):
        for x in range(x0,x1+1): g[y][x]=c
def frame(x0,y0,x1,y1,c):
    for x in range(x0,x1+1): g[y0][x]=c; g[y1][x]=c
    for y in range(y0,y1+1): g[y][x0]=c; g[y][x1]=c
# three index cards standing in the drawer, staggered
for i,(x0,y0) in enumerate([(5,2),(8,4),(11,6)]):
    rect(x0,y0,x0+15,y0+12,'w' if i==2 else ('s' if i==0 else 'c')); frame(x0,y0,x0+15,y0+12,'k')
# lines of text on the front card
for k,y in enumerate([9,11,13,15]):
    rect(13,y,13+(10 if k%2==0 else 7),y,'n')
# the zipper down the front card's right edge
for y in range(7,18):
    g[y][24]='y' if y%2 else 'o'
    g[y][23]='o' if y%2 else 'y'
rect(22,17,25,18,'d'); frame(22,17,25,18,'k')
# drawer: sides darker, front teal
rect(2,16,29,29,'t'); frame(2,16,29,29,'k')
rect(3,17,28,18,'c')
for y in range(17,29): g[y][3]='c'; g[y][28]='n'
rect(3,28,28,28,'n')
# label plate and handle
rect(10,20,21,25,'s'); frame(10,20,21,25,'k')
rect(12,22,19,23,'w')
for x in range(12,20,2): g[22][x]='d'
rect(14,26,17,27,'k'); rect(15,26,16,26,'d')
# a red "A" badge at the lower left for Arklist
rect(4,20,8,25,'R'); frame(4,20,8,25,'k')
g[21][6]='w'; g[22][5]='w'; g[22][7]='w'; g[23][5]='w';g[23][6]='w';g[23][7]='w'; g[24][5]='w'; g[24][7]='w'
used=sorted(set(c for row in g for c in row))
lines=['/* XPM */','static const char* const PROGRAM_ICON_XPM[] = {','"%d %d %d 1",'%(W,H,len(used))]
for c in used:
    lines.append('"%s c %s",'%(c, 'None' if pal[c] is None else pal[c]))
for i,row in enumerate(g):
    lines.append('"%s"%s'%(''.join(row), ',' if i<H-1 else ''))
lines.append('};')
open('arklist/window/program_icon.xpm','w').write('\n'.join(lines)+'\n')

# The icon file: one 32 x 32 image, 4 bits per pixel with the VGA palette,
# transparent pixels cleared in the colour plane and set in the mask.
order='krgonptsdRGybmcw'
def rgb(c): return int(pal[c][1:3],16),int(pal[c][3:5],16),int(pal[c][5:7],16)
palette=b''.join(struct.pack('<BBBB',b,g_,r,0) for r,g_,b in (rgb(c) for c in order))
xor=b''; andmask=b''
for row in reversed(g):
    idx=[0 if c=='.' else order.index(c) for c in row]
    xor+=bytes((idx[i]<<4)|idx[i+1] for i in range(0,W,2))
    bits=[1 if c=='.' else 0 for c in row]
    andmask+=bytes(sum(bits[i+j]<<(7-j) for j in range(8)) for i in range(0,W,8))
header=struct.pack('<IiiHHIIiiII',40,W,H*2,1,4,0,len(xor)+len(andmask),0,0,16,0)
image=header+palette+xor+andmask
ico=struct.pack('<HHH',0,1,1)+struct.pack('<BBBBHHII',W,H,16,0,1,4,len(image),6+16)+image
open('arklist/help/Arklist.ico','wb').write(ico)

# The theme's SVG: one square per grid cell, runs of a colour in a row merged.
svg=['<?xml version="1.0" encoding="UTF-8"?>',
     '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 %d %d"'
     ' shape-rendering="crispEdges">'%(W,H)]
for y,row in enumerate(g):
    x=0
    while x<W:
        c=row[x]; end=x
        while end<W and row[end]==c: end+=1
        if pal[c] is not None:
            svg.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>'%(x,y,end-x,pal[c]))
        x=end
svg.append('</svg>')
open('desktop/icons/arklist.svg','w').write('\n'.join(svg)+'\n')

# The theme's PNGs: each target pixel is the area average of the grid cells
# it covers, colours weighted by their opacity; a whole-number enlargement
# thus repeats every cell exactly.
def rgba(c): return (0,0,0,0) if pal[c] is None else rgb(c)+(255,)
def resampled(n):
    scale=W/n; out=[]
    for ty in range(n):
        row=[]
        for tx in range(n):
            acc=[0.0]*4; area=0.0
            y0,y1=ty*scale,(ty+1)*scale; x0,x1=tx*scale,(tx+1)*scale
            for sy in range(int(y0),min(H,int(y1+0.999999))):
                hy=min(y1,sy+1)-max(y0,sy)
                for sx in range(int(x0),min(W,int(x1+0.999999))):
                    w=(min(x1,sx+1)-max(x0,sx))*hy
                    if w<=0: continue
                    r,g_,b,a=rgba(g[sy][sx])
                    acc[0]+=w*a*r; acc[1]+=w*a*g_; acc[2]+=w*a*b; acc[3]+=w*a; area+=w
            a=acc[3]
            px=(0,0,0,0) if a==0 else (round(acc[0]/a),round(acc[1]/a),round(acc[2]/a),round(a/area))
            row.append(px)
        out.append(row)
    return out
def png(n,pixels):
    raw=b''.join(b'\0'+bytes(v for px in row for v in px) for row in pixels)
    def chunk(kind,data):
        return struct.pack('>I',len(data))+kind+data+struct.pack('>I',zlib.crc32(kind+data)&0xffffffff)
    return (b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',n,n,8,6,0,0,0))
            +chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b''))
for n in (16,24,32,48,64,128,256):
    open('desktop/icons/arklist-%d.png'%n,'wb').write(png(n,resampled(n)))
